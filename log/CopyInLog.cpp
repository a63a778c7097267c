/*
 * Tells whether a copy's records all occur in the log, by putting the log's records, stripped of
 * their numbers, into a set and looking up each of the copy's. Order and repetition do not count,
 * and blank lines are skipped on both sides.
 */
#include "CopyInLog.h"

#include "FileError.h"
#include "ReadFile.h"
#include "TextLines.h"

#include <QList>
#include <QSet>

namespace {

// A record without its number: ",12,2011_10_15,07:05,170,60,20.761" gives
// "2011_10_15,07:05,170,60,20.761".
QByteArrayView recordOf(QByteArrayView line)
{
    // In the example the commas are at 0 and, after it, at 2, so the record starts at 0 + 1 + 2 +
    // 1 = 4. A line with fewer than two commas is compared whole.
    const qsizetype first = line.indexOf(',');
    const qsizetype second = first < 0 ? -1 : line.sliced(first + 1).indexOf(',');
    return second < 0 ? line : line.sliced(first + 1 + second + 1);
}

template <typename Each>
void forEachRecord(const QByteArray& bytes, Each each)
{
    ForEachTextLine(bytes, [&](const TextLine& line) {
        if (!line.text.trimmed().isEmpty())
            each(recordOf(line.text));
        return true;
    });
}

} // namespace

bool CopyInLog::heldIn(const QByteArray& copy, const QByteArray& log)
{
    QSet<QByteArray> records;
    forEachRecord(log, [&](QByteArrayView record) { records.insert(record.toByteArray()); });
    // A copy without records counts as held.
    bool held = true;
    forEachRecord(copy, [&](QByteArrayView record) { held = held && records.contains(record.toByteArray()); });
    return held;
}

std::optional<bool> CopyInLog::fileHeldIn(const QString& copyPath, const QByteArray& log)
{
    try {
        ReadFile file(copyPath);
        const qint64 size = file.size();
        // Checked before the read, so an oversized file is never loaded.
        if (size > kMaxBytes)
            return std::nullopt;
        return heldIn(file.readAt(0, size), log);
    } catch (const FileError&) {
        return std::nullopt;
    }
}
