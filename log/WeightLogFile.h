#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

// The weight log: one record a day, kept as the bytes it holds. Every failure
// is a FileError naming the file and the cause; the log is never created and
// is left byte for byte as it was whenever an operation fails.
class WeightLogFile
{
public:
    // How long an Add waits for another program that is adding to the same log.
    static constexpr int kDefaultLockTimeoutMs = 2000;

    explicit WeightLogFile(int lockTimeoutMs = kDefaultLockTimeoutMs);

    // "brelvik.csv", looked for in the working directory at start-up.
    static QString fileName();

    // The start-up read. Opens name (relative to the working directory) for
    // reading and, once it is open, sets fullPath to its absolute path before
    // anything is read; a failed open leaves fullPath untouched. Returns the
    // last line as earlier versions saw it when reading in pieces of at most
    // 299 bytes each up to and including its line feed (CR LF read as one
    // line feed): the last piece of the file, the empty text for an empty file.
    // Only the end of the file is read.
    static QByteArray readLastLine(const QString& name, QString& fullPath);

    // Adds today's record to the log at path, or replaces the last record when
    // that one is from today's date (it then keeps its number). now is the
    // local time of the Add. Returns the number the written record follows.
    // The number written never passes 2147483647: after a record numbered so,
    // the next one is numbered 2147483647 too. A field holding CR or LF is
    // refused and nothing is written. Once the new log is in place, a failure
    // to flush its folder is a FolderFlushError.
    int recordToday(const QString& path, const QDateTime& now, QByteArrayView height,
                    QByteArrayView weight, QByteArrayView bmi) const;

private:
    int m_lockTimeoutMs;
};
