// The start-up read and the Add on logs of growing length, beside the cost of
// copying the same file and flushing the copy to disk. The logs are made in a
// temporary folder under the working directory, so run it on a real disk.
#include "LogRecord.h"
#include "WeightLogFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <map>

namespace {

const QDateTime kFirstDay(QDate(1990, 1, 1), QTime(7, 5));
const QDateTime kToday(QDate(2100, 1, 1), QTime(7, 5));

QTemporaryDir& folder()
{
    static QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench_weightlog-XXXXXX"));
    return dir;
}

// A log of count records, one a day, made once per count.
QString logOf(qint64 count)
{
    static std::map<qint64, QString> made;
    auto found = made.find(count);
    if (found != made.end())
        return found->second;
    const QString path = folder().filePath(QStringLiteral("log-%1.csv").arg(count));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    QByteArray chunk;
    for (qint64 i = 0; i < count; ++i) {
        chunk += RecordText(i + 1, kFirstDay.addDays(i), "170", "60.5", "20.934");
        if (chunk.size() > (1 << 20) || i + 1 == count) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.close();
    return made.emplace(count, path).first->second;
}

void setBytes(benchmark::State& state, const QString& path)
{
    state.counters["bytes"] = double(QFile(path).size());
}

void BM_StartupRead(benchmark::State& state)
{
    const QString path = logOf(state.range(0));
    QString fullPath;
    for (auto _ : state)
        benchmark::DoNotOptimize(WeightLogFile::readLastLine(path, fullPath));
    setBytes(state, path);
}

// Every Add after the first replaces today's record, so the log keeps its length.
void BM_Add(benchmark::State& state)
{
    const QString path = logOf(state.range(0));
    const WeightLogFile log;
    log.recordToday(path, kToday, "170", "60.5", "20.934");
    for (auto _ : state)
        benchmark::DoNotOptimize(log.recordToday(path, kToday, "170", "60.4", "20.900"));
    setBytes(state, path);
}

// What a plain copy of the log costs: read and write in 1 MiB steps, then fsync.
void BM_CopyAndFsync(benchmark::State& state)
{
    const QByteArray from = QFile::encodeName(logOf(state.range(0)));
    const QByteArray to = QFile::encodeName(folder().filePath(QStringLiteral("copy.csv")));
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (auto _ : state) {
        const int in = ::open(from.constData(), O_RDONLY);
        const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0)
            std::abort();
        for (ssize_t n; (n = ::read(in, buffer.data(), buffer.size())) > 0;) {
            if (::write(out, buffer.constData(), size_t(n)) != n)
                std::abort();
        }
        if (::fsync(out) != 0)
            std::abort();
        ::close(out);
        ::close(in);
    }
    setBytes(state, QString::fromLocal8Bit(from));
}

} // namespace

BENCHMARK(BM_StartupRead)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Add)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyAndFsync)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
