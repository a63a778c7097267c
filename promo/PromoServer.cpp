/*
 * Lets the environment override the built-in server; a variable set to blanks still counts, trims
 * to nothing and makes pageUrl give an empty address.
 */
#include "PromoServer.h"

QString PromoServer::current()
{
    if (qEnvironmentVariableIsSet(EnvironmentVariable))
        return qEnvironmentVariable(EnvironmentVariable).trimmed();
    // BRELVIK_PROMO_SERVER comes from the build (a CMake cache variable).
    return QStringLiteral(BRELVIK_PROMO_SERVER);
}

QUrl PromoServer::pageUrl(const QString& path)
{
    const QString server = current();
    if (server.isEmpty())
        return QUrl();
    return QUrl(QStringLiteral("http://") + server + path, QUrl::StrictMode);
}
