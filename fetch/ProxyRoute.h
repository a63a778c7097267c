#pragma once

#include <QString>
#include <QUrl>

// Which proxy a page goes through, decided here rather than left to libcurl
// so that a failure can say it was the proxy that failed. The environment
// decides, as for curl: http_proxy for http (never HTTP_PROXY, which a web
// server's CGI can set), https_proxy or HTTPS_PROXY for https, else all_proxy
// or ALL_PROXY; hosts named in no_proxy or NO_PROXY go direct. A server on
// this machine (localhost, 127.0.0.0/8, ::1) is always reached directly: no
// proxy can serve it.
class ProxyRoute
{
public:
    // The proxy for url, or empty for a direct connection.
    static QString proxyFor(const QUrl& url);
    // Whether host is this machine.
    static bool isLoopback(const QString& host);
    // Whether host is one of the entries of a no_proxy list.
    static bool exempt(const QString& host, const QString& noProxy);
    // The hosts every redirect reaches directly, in curl's no_proxy form.
    static const char* const kLoopbackHosts;
};
