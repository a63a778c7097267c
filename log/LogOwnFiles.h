#pragma once

#include <QString>

// The files that are the log's own, which nothing but the log's replacing
// write may ever write: the log itself, reached by whatever name (its path, a
// symbolic link, a hard link), and the temporary files its replacing write
// makes beside it. The lock is the system's lock on the log file itself, so
// there is no lock file to guard.
class LogOwnFiles
{
public:
    enum class Kind { None, Log, Temporary };

    // Which of the log's own files a write to target would reach, following
    // symbolic links as a saved file does.
    static Kind of(const QString& logPath, const QString& target);
};
