#pragma once

#include <QDateTime>
#include <QString>

// A copy of the weight log under a name the user chooses: the same bytes.
class LogExport
{
public:
    // "%4d%02d%02d%02d%02d%02d.csv" of now in local time.
    static QString suggestedName(const QDateTime& now);

    // Copies the log at logPath to target byte for byte. An existing target is
    // replaced all or nothing; the log itself is never written to. Any failure
    // is a FileError naming the file and the cause, and leaves target as it was.
    // Temporary files that an earlier export to target left when it was killed
    // are removed first.
    static void copy(const QString& logPath, const QString& target);
};
