// The start-up read and the Add on logs of growing length, beside the cost of
// copying the same file and flushing the copy to disk. The logs are made in a
// temporary folder under the working directory, so run it on a real disk.
#include "BenchLogs.h"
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

const QDateTime kToday(QDate(2100, 1, 1), QTime(7, 5));

void setBytes(benchmark::State& state, const QString& path)
{
    state.counters["bytes"] = double(QFile(path).size());
}

void BM_StartupRead(benchmark::State& state)
{
    const QString path = BenchLogs::logOf(state.range(0));
    QString fullPath;
    for (auto _ : state)
        benchmark::DoNotOptimize(WeightLogFile::readLastLine(path, fullPath));
    setBytes(state, path);
}

// Every Add after the first replaces today's record, so the log keeps its length.
void BM_Add(benchmark::State& state)
{
    const QString path = BenchLogs::logOf(state.range(0));
    const WeightLogFile log;
    log.recordToday(path, kToday, "170", "60.5", "20.934");
    for (auto _ : state)
        benchmark::DoNotOptimize(log.recordToday(path, kToday, "170", "60.4", "20.900"));
    setBytes(state, path);
}

// What a plain copy of the log costs: read and write in 1 MiB steps, then fsync.
void BM_CopyAndFsync(benchmark::State& state)
{
    const QByteArray from = QFile::encodeName(BenchLogs::logOf(state.range(0)));
    const QByteArray to = QFile::encodeName(BenchLogs::folder().filePath(QStringLiteral("copy.csv")));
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
