#pragma once

#include "InternetError.h"

#include <QByteArray>
#include <QUrl>

#include <chrono>

// One HTTP GET, finished before get() returns: start-up shows the dialog only
// after both pages have been fetched, so the caller simply waits. Each fetch
// has its own network session, bounded in time and in size so that no server
// can hang start-up or fill memory.
class PageFetcher
{
public:
    static constexpr std::chrono::milliseconds DefaultTimeLimit{10000};
    // Larger bodies are cut here; the part kept is still what the server sent.
    static constexpr qint64 MaxBodySize = 1024 * 1024;

    // Whole time allowed for one page, from connecting to its last byte.
    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }
    std::chrono::milliseconds timeLimit() const { return m_timeLimit; }

    // Appends the body of url to target as it arrives. Returns 0 when the
    // server answered 200 and the body was read to its end, -2 for any other
    // status (or none readable), with nothing appended. Throws InternetError
    // when the page cannot be opened or read, or when it takes longer than
    // the time limit (TimeoutError) or grows past MaxBodySize
    // (UnknownContentError, the first MaxBodySize bytes kept); whatever was
    // appended before stays in target.
    int get(const QUrl& url, QByteArray& target) const;

private:
    std::chrono::milliseconds m_timeLimit = DefaultTimeLimit;
};
