#pragma once

#include <QString>
#include <QUrl>

// Where the promotion pages come from: the environment variable
// BRELVIK_PROMO_SERVER when it is set, else the server the program was built
// for; host or host:port, spoken to over plain HTTP. Empty means none: then
// nothing is fetched and the panel stays empty.
class PromoServer
{
public:
    static constexpr const char* EnvironmentVariable = "BRELVIK_PROMO_SERVER";

    // Read anew on each call, so a test can point the program elsewhere.
    static QString current();
    static bool configured() { return !current().isEmpty(); }
    // The address of path (such as "/pr/brelvik/pr.html") on the current
    // server; empty when there is none.
    static QUrl pageUrl(const QString& path);
};
