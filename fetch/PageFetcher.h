#pragma once

#include "HttpGet.h"
#include "InternetError.h"

#include <QByteArray>
#include <QUrl>

#include <chrono>

// One HTTP GET with libcurl, finished before get() returns. Each fetch has its
// own connection, bounded in time and in size so that no server can hang
// start-up or fill memory, and leaves nothing behind: no thread, no socket.
class PageFetcher : public HttpGet
{
public:
    static constexpr std::chrono::milliseconds DefaultTimeLimit{10000};
    // Larger bodies are cut here; the part kept is still what the server sent.
    static constexpr qint64 MaxBodySize = 1024 * 1024;

    // Sets up libcurl for the process, once. Called before any thread is
    // started (loading the module does it); get() does it otherwise.
    static void initHttpClient();

    // Whole time allowed for one page, from connecting to its last byte.
    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }
    std::chrono::milliseconds timeLimit() const { return m_timeLimit; }

    // Appends the body of url to target as it arrives. Returns 0 when the
    // server answered 200 and the body was read to its end, -2 for any other
    // status or a reply without a readable status line, with nothing
    // appended. Throws InternetError with curl's error number and message
    // when the page cannot be opened or read, when it takes longer than the
    // time limit or when it grows past MaxBodySize (the first MaxBodySize
    // bytes kept); whatever was appended before stays in target.
    int get(const QUrl& url, QByteArray& target) const override;

private:
    std::chrono::milliseconds m_timeLimit = DefaultTimeLimit;
};
