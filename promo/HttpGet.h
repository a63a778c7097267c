#pragma once

class QByteArray;
class QUrl;

// One HTTP GET of a promotion page. The one the program uses lives in the
// page fetch module with libcurl, which is loaded only when a promotion server
// is configured, so that most starts map none of the network libraries.
class HttpGet
{
public:
    virtual ~HttpGet() = default;

    // Appends the body of url to target as it arrives. Returns 0 when the
    // server answered 200 and the body was read to its end, -2 for any other
    // status or a reply without a readable status line, with nothing
    // appended. Throws InternetError when the page cannot be opened or read;
    // whatever was appended before stays in target.
    virtual int get(const QUrl& url, QByteArray& target) const = 0;
};
