/*
 * Makes the log files the benchmarks work on and the operations they repeat. Files are made on
 * first request in one temporary folder and handed out again by path, so making them costs one run
 * only. A file that cannot be opened, or a copy or correction that fails, aborts the process
 * rather than yield a meaningless time.
 */
#include "BenchLogs.h"

#include "LogHistory.h"
#include "LogRecord.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>
#include <map>
#include <utility>

QTemporaryDir& BenchLogs::folder()
{
    // Made under the working folder, and removed with its contents when the program ends normally.
    static QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench-XXXXXX"));
    return dir;
}

QString BenchLogs::logOf(qint64 count, bool wandering)
{
    // A log is known by its count and kind together; callers share the file, so a change to it
    // shows in later requests.
    static std::map<std::pair<qint64, bool>, QString> made;
    auto found = made.find({count, wandering});
    if (found != made.end())
        return found->second;
    const QString path =
        folder().filePath(QStringLiteral("log-%1%2.csv").arg(count).arg(wandering ? "-wandering" : ""));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    const QDateTime firstDay(QDate(1990, 1, 1), QTime(7, 5));
    QByteArray chunk;
    for (qint64 i = 0; i < count; ++i) {
        const QByteArray weight = wandering ? QByteArray::number(wanderingKg(i), 'f', 1) : QByteArray("60.5");
        chunk += RecordText(i + 1, firstDay.addDays(i), "170", weight, "20.934");
        // Written out whenever more than 1 MiB has gathered, and after the last record; a count of
        // 0 leaves an empty file.
        if (chunk.size() > (1 << 20) || i + 1 == count) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.close();
    return made.emplace(std::make_pair(count, wandering), path).first->second;
}

QString BenchLogs::longLineLog()
{
    static const QString path = [] {
        const QString made = folder().filePath(QStringLiteral("log-one-50MiB-line.csv"));
        QFile file(made);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        const QByteArray chunk = QStringLiteral("長い行です。").repeated(1 << 16).toUtf8();
        constexpr qint64 kSize = 50 << 20;
        for (qint64 written = 0; written < kSize; written += chunk.size())
            file.write(chunk);
        // The chunk is 18 bytes 65,536 times, 1,179,648 in all, so 45 writes overshoot the
        // 52,428,800 wanted and the excess is cut off.
        file.resize(kSize);
        return made;
    }();
    return path;
}

qsizetype BenchLogs::readAndParse(const QString& path)
{
    LogHistory history(path);
    history.read();
    qsizetype records = 0;
    for (qsizetype row = 0; row < history.rowCount(); ++row)
        records += history.record(row).has_value();
    return records;
}

void BenchLogs::copyAndFsync(const QString& from, const QString& to)
{
    // Kept between calls, so repeated copies do not pay for allocating it; calls must not overlap.
    static QByteArray buffer(1 << 20, Qt::Uninitialized);
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY);
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0)
        std::abort();
    for (ssize_t n; (n = ::read(in, buffer.data(), size_t(buffer.size()))) > 0;) {
        if (::write(out, buffer.constData(), size_t(n)) != n)
            std::abort();
    }
    if (::fsync(out) != 0)
        std::abort();
    ::close(out);
    ::close(in);
}

void BenchLogs::correctByTurns(LogHistory& history, qsizetype row, bool& other)
{
    // Turned at each call, so successive corrections differ in value but not in length.
    other = !other;
    const QString weight = other ? QStringLiteral("60.1") : QStringLiteral("60.2");
    if (history.correct(row, LogHistory::Field::Weight, weight) != DataErrorKind::None)
        std::abort();
}

double BenchLogs::median(std::vector<double> values)
{
    // Sorts its own copy: 3, 1, 2 gives 2, and 4, 1, 2, 3 gives 2.5. No values give 0.
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}
