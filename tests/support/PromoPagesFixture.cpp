/*
 * Writes the two promotion pages into a folder shared by the whole process, which one HTTP server
 * serves, and sets the environment variable to that server's address. Each fixture replaces the
 * pages of the one before, so two alive at once would overwrite each other's. The destructor
 * restores the variable and drops pages and texts already fetched.
 */
#include "PromoPagesFixture.h"

#include "PrefetchedPages.h"
#include "PromoServer.h"
#include "PromoState.h"
#include "PythonHttpServer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QTemporaryDir& pagesFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// Started at the first fixture; its child process ends with the test.
PythonHttpServer* pagesServer()
{
    // The lambda runs once. A failed start is remembered as null, so later fixtures do not try
    // again and report that they are not listening.
    static PythonHttpServer* const server = [] {
        auto* started = new PythonHttpServer;
        if (!pagesFolder().isValid() || !QDir(pagesFolder().path()).mkpath(QStringLiteral("pr/brelvik"))
            || !started->start(pagesFolder().path())) {
            delete started;
            return static_cast<PythonHttpServer*>(nullptr);
        }
        return started;
    }();
    return server;
}

// Null removes the page, and one already missing counts as success; an empty body that is not null
// writes an empty file. A short write counts as failure.
bool putPage(const QString& path, const QByteArray& body)
{
    QFile file(pagesFolder().path() + path);
    if (body.isNull())
        return !file.exists() || file.remove();
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(body) == body.size();
}

} // namespace

PromoPagesFixture::PromoPagesFixture(const QByteArray& text, const QByteArray& link)
    : m_wasSet(qEnvironmentVariableIsSet(PromoServer::EnvironmentVariable))
    , m_saved(qgetenv(PromoServer::EnvironmentVariable))
{
    PythonHttpServer* server = pagesServer();
    m_listening = server && putPage(g_strPrPagePath, text) && putPage(g_strLinkPagePath, link);
    // Without a server the variable names a port that refuses, so a fetch fails on loopback.
    pointAt(server ? server->server() : refusedServer());
}

PromoPagesFixture::~PromoPagesFixture()
{
    // A page fetched ahead and never taken must not reach the next test.
    PrefetchedPages::take(0);
    PrefetchedPages::take(1);
    // A variable that was set but empty differs from one that was unset, which m_saved alone
    // cannot tell.
    if (m_wasSet)
        qputenv(PromoServer::EnvironmentVariable, m_saved);
    else
        qunsetenv(PromoServer::EnvironmentVariable);
    g_strPrText.clear();
    g_strLinkUrl.clear();
}

void PromoPagesFixture::pointAt(const QString& server)
{
    qputenv(PromoServer::EnvironmentVariable, server.toUtf8());
}

QString PromoPagesFixture::refusedServer()
{
    // Take a free port and let it go again: nothing listens there afterwards.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, so bind picks a free one and getsockname reads back which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return QStringLiteral("127.0.0.1:%1").arg(ntohs(address.sin_port));
}
