#include "PromoPagesFixture.h"

#include "PromoState.h"

#include <QTcpServer>

namespace {

QByteArray answer(const QByteArray& body)
{
    if (body.isNull())
        return QByteArrayLiteral("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    return QByteArrayLiteral("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: ")
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

} // namespace

PromoPagesFixture::PromoPagesFixture(const QByteArray& text, const QByteArray& link)
    : m_text(std::make_unique<ScriptedHttpServer>(answer(text), ScriptedHttpServer::Ending::Close))
    , m_link(std::make_unique<ScriptedHttpServer>(answer(link), ScriptedHttpServer::Ending::Close))
    , m_savedTextUrl(g_strPrPageUrl)
    , m_savedLinkUrl(g_strLinkPageUrl)
{
    m_listening = m_text->listen() && m_link->listen();
    g_strPrPageUrl = m_text->url(QStringLiteral("/pr/brelvik/pr.html")).toString();
    g_strLinkPageUrl = m_link->url(QStringLiteral("/pr/brelvik/url.html")).toString();
}

PromoPagesFixture::~PromoPagesFixture()
{
    g_strPrPageUrl = m_savedTextUrl;
    g_strLinkPageUrl = m_savedLinkUrl;
    g_strPrText.clear();
    g_strLinkUrl.clear();
}

QString PromoPagesFixture::refusedUrl()
{
    // Take a free port and let it go again: nothing listens there afterwards.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/pr/brelvik/pr.html").arg(port);
}
