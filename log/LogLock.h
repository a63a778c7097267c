#pragma once

#include "ReadFile.h"

#include <QString>

#include <memory>

// The log held for one read, change and write, so that two copies of the
// program never interleave their Adds. It is the system's advisory lock on the
// log file itself: it follows the file through any path or link, no lock file
// is left beside the log, and the system drops it when its holder ends,
// however that happens. Every failure is a FileError naming the file.
class LogLock
{
public:
    // Waits up to timeoutMs for another holder to finish, then reports the log
    // as in use by another program; the bound holds however often the log is
    // replaced meanwhile. Once held, removes what killed Adds left beside it.
    LogLock(const QString& path, int timeoutMs);

    LogLock(const LogLock&) = delete;
    LogLock& operator=(const LogLock&) = delete;

    // The log as it is while held, open for reading.
    ReadFile& file() { return *m_file; }

private:
    std::unique_ptr<ReadFile> m_file;
};
