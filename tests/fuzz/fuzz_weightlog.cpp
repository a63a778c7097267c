// The log's start-up read and an Add, on a log of arbitrary bytes.
//
// Invariants: the start-up read gives at most one 299-byte piece and its line
// feed, taken from the end of the file; a failed Add leaves the file byte for
// byte as it was; a successful Add leaves the old file, less at most its last
// line when that line is today's, then one record ending in its only CR LF;
// nothing is left beside the log.
#include "FileError.h"
#include "LogRecord.h"
#include "WeightLogFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <cstdio>

namespace {

const QDateTime kNow(QDate(2011, 10, 15), QTime(7, 5));

[[noreturn]] void broken(const char* what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

void check(bool holds, const char* what)
{
    if (!holds)
        broken(what);
}

// A folder in memory where there is one: every Add flushes to disk.
QTemporaryDir& folder()
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/fuzz_weightlog-XXXXXX")
                                                                          : QDir::tempPath() + "/fuzz_weightlog-XXXXXX");
    return dir;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    check(file.open(QIODevice::ReadOnly), "the log can be read back");
    return file.readAll();
}

// Where the last line starts, as the Add sees it: behind the last line feed
// before the file's final line end.
qsizetype lastLineStart(const QByteArray& log)
{
    qsizetype end = log.size();
    if (end > 0 && log[end - 1] == '\n')
        --end;
    return end == 0 ? 0 : log.lastIndexOf('\n', end - 1) + 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = folder().filePath(WeightLogFile::fileName());
    const QByteArray before(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile file(path);
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(before) == before.size(),
              "the log can be written");
    }

    QString fullPath;
    const QByteArray lastLine = WeightLogFile::readLastLine(path, fullPath);
    check(fullPath == path, "the start-up read names the log");
    check(lastLine.size() <= 300, "the last piece fits earlier versions' buffer");
    QByteArray lastAsStored = lastLine;
    if (lastAsStored.endsWith('\n') && !before.endsWith(lastAsStored))
        lastAsStored.insert(lastAsStored.size() - 1, '\r');
    check(before.endsWith(lastAsStored), "the last piece comes from the end of the file");
    const QByteArray height = HeightFromLastLine(lastLine);
    for (const char c : height)
        check((c >= '0' && c <= '9') || c == '.', "the start-up height is digits and full stops");

    const QByteArray typed = height.isEmpty() ? QByteArrayLiteral("170") : height;
    bool added = false;
    try {
        WeightLogFile(0).recordToday(path, kNow, typed, "60", "20.761");
        added = true;
    } catch (const FileError&) {
    }
    const QByteArray after = contents(path);
    check(QDir(folder().path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
              == QStringList{WeightLogFile::fileName()},
          "nothing is left beside the log");
    if (!added) {
        check(after == before, "a failed Add leaves the log as it was");
        return 0;
    }

    check(after.endsWith("\r\n"), "the new record ends in CR LF");
    const qsizetype recordStart = after.lastIndexOf('\n', after.size() - 2) + 1;
    const QByteArray record = after.sliced(recordStart);
    const QByteArray kept = after.first(recordStart);
    check(!record.first(record.size() - 2).contains('\r') && !record.first(record.size() - 2).contains('\n'),
          "the record holds no other line break");
    check(record.startsWith(',') && record.count(',') == 6, "the record has seven fields");
    check(record.endsWith("," + typed + ",60,20.761\r\n"), "the record holds what was typed");
    const bool appended = kept == before || (kept == before + "\r\n" && !before.endsWith('\n'));
    const bool replaced = kept == before.first(lastLineStart(before));
    check(appended || replaced, "the old log stays, less at most its last line");
    const qint64 sequence = QByteArrayView(record).sliced(1, record.indexOf(',', 1) - 1).toLongLong();
    check(sequence <= 2147483647 && sequence >= -2147483647LL - 1, "the number stays within an int");
    return 0;
}
