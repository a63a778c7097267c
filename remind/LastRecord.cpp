#include "LastRecord.h"

#include "LogHistory.h"
#include "ReadFile.h"

#include <QFileInfo>

#include <algorithm>

namespace {

std::optional<LastRecord> recordOf(QByteArrayView line)
{
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    const std::optional<LogHistory::Record> record = LogHistory::parseRecord(line);
    if (!record)
        return std::nullopt;
    return LastRecord{record->day, record->weight.toByteArray()};
}

} // namespace

std::optional<LastRecord> LastRecord::read(const QString& name)
{
    // The start-up's read returns the last piece of a long line, which may
    // look like a record where the whole line is none: the tail is read here
    // as whole lines, with the same file care (never created, a FIFO refused).
    ReadFile file(QFileInfo(name).absoluteFilePath());
    const qint64 size = file.size();
    const qint64 from = size - std::min(size, kLookBack);
    const QByteArray tail = file.readAt(from, size - from);
    // From the end, line by line; a first line cut by the look-back's start is not one.
    for (qsizetype end = tail.size(); end > 0;) {
        const qsizetype lineFeed = tail.lastIndexOf('\n', end - 1);
        if (lineFeed < 0 && from > 0)
            break;
        if (auto record = recordOf(QByteArrayView(tail).sliced(lineFeed + 1, end - lineFeed - 1)))
            return record;
        end = lineFeed;
    }
    return std::nullopt;
}
