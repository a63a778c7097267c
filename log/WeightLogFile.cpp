#include "WeightLogFile.h"

#include "FileCause.h"
#include "FileError.h"
#include "FolderFlushError.h"
#include "LogLock.h"
#include "LogRecord.h"
#include "ReadFile.h"
#include "ReplacingWrite.h"

#include <QFileInfo>

#include <algorithm>
#include <climits>

namespace {

// Earlier versions read the start-up line into a 300-byte buffer.
constexpr qint64 kPieceLength = 299;
constexpr qint64 kScanChunk = 4096;

// Where the log's last line lies: [start, end) holds its bytes without the
// line end; a line feed at the end of the file is its line end, a carriage
// return before that line feed belongs to it too.
struct LastLine
{
    qint64 start = 0;
    qint64 end = 0;
    bool endsWithLineFeed = false;
};

// Offset just behind the last line feed before end, 0 when there is none.
qint64 lineStartBefore(ReadFile& file, qint64 end)
{
    for (qint64 pos = end; pos > 0;) {
        const qint64 from = std::max<qint64>(0, pos - kScanChunk);
        const qsizetype lineFeed = file.readAt(from, pos - from).lastIndexOf('\n');
        if (lineFeed >= 0)
            return from + lineFeed + 1;
        pos = from;
    }
    return 0;
}

LastLine findLastLine(ReadFile& file, qint64 size)
{
    LastLine line;
    if (size == 0)
        return line;
    line.endsWithLineFeed = file.readAt(size - 1, 1) == "\n";
    line.end = line.endsWithLineFeed ? size - 1 : size;
    line.start = lineStartBefore(file, line.end);
    if (line.endsWithLineFeed && line.end > line.start && file.readAt(line.end - 1, 1) == "\r")
        --line.end;
    return line;
}

} // namespace

WeightLogFile::WeightLogFile(int lockTimeoutMs)
    : m_lockTimeoutMs(lockTimeoutMs)
{
}

QString WeightLogFile::fileName()
{
    return QStringLiteral("brelvik.csv");
}

QByteArray WeightLogFile::readLastLine(const QString& name, QString& fullPath)
{
    const QString path = QFileInfo(name).absoluteFilePath();
    ReadFile file(path);
    fullPath = path;

    const qint64 size = file.size();
    if (size == 0)
        return {};
    const LastLine line = findLastLine(file, size);
    // The line as read in text mode, line feed included, cut into pieces.
    const qint64 length = line.end - line.start + (line.endsWithLineFeed ? 1 : 0);
    const qint64 pieceStart = line.start + (length - 1) / kPieceLength * kPieceLength;
    QByteArray piece = file.readAt(pieceStart, std::max<qint64>(0, line.end - pieceStart));
    if (line.endsWithLineFeed)
        piece += '\n';
    return piece;
}

int WeightLogFile::recordToday(const QString& path, const QDateTime& now, QByteArrayView height,
                               QByteArrayView weight, QByteArrayView bmi) const
{
    if (path.isEmpty())
        throw FileError(fileName(), FileCause::notOpenedAtStartup());
    // A line break inside a field would split the record in two.
    for (const QByteArrayView field : {height, weight, bmi}) {
        if (HoldsLineBreak(field))
            throw FileError(path, FileCause::lineBreakInField());
    }
    // A log reached through a symbolic link is updated where it lies, and the
    // link stays.
    const QString target = ReadFile::resolved(path);

    LogLock lock(target, m_lockTimeoutMs);
    ReadFile& log = lock.file();
    const qint64 size = log.size();
    const LastLine last = findLastLine(log, size);
    const QByteArray lastLine = log.readAt(last.start, last.end - last.start);

    qint64 lastSeq = LeadingNumber(FieldAfterComma(lastLine, 1).value_or(QByteArrayView()));
    const QByteArray date = DateText(now);
    const bool replacesLast = FieldAfterComma(lastLine, 2) == QByteArrayView(date);

    ReplacingWrite update(target);
    if (replacesLast) {
        --lastSeq;
        update.copyFrom(log, last.start);
    } else {
        update.copyFrom(log, size);
        // A hand-edited last line may lack its line end; the new record must
        // not be glued onto it.
        if (size > 0 && !last.endsWithLineFeed)
            update.write("\r\n");
    }
    // Earlier versions kept the number in a 32-bit int: at its end the number
    // stays there rather than passing it.
    update.write(RecordText(std::min<qint64>(lastSeq + 1, INT_MAX), now, height, weight, bmi));
    try {
        update.commit();
    } catch (const FolderFlushError& e) {
        throw FolderFlushError(e.file(), FileCause::recordNotFlushed(e.systemText()), e.systemText());
    }
    return int(std::clamp<qint64>(lastSeq, INT_MIN, INT_MAX));
}
