#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

// The log's last record, which is all the reminder reads: whether today is
// recorded, and what the notification names as the record before.
struct LastRecord
{
    QDate day;
    QByteArray weight; // as the log holds it, a plain number

    // The last record of the log name (relative to the working folder): its
    // last line and, where that is no record (a note, a blank line), the
    // lines before it, within the last kLookBack bytes, read in one go from
    // the end as the start-up reads the last line. None when no record is
    // found there. Throws FileError when the log is missing, no regular file
    // (a FIFO, a folder) or cannot be read; the log is never created nor
    // written.
    static std::optional<LastRecord> read(const QString& name);
    static constexpr qint64 kLookBack = 64 * 1024;
};
