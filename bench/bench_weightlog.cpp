// The start-up read and the Add on logs of growing length, beside the cost of
// copying the same file and flushing the copy to disk. The history's read of
// the whole log, beside reading the file and finding its line ends with
// memchr, with the heap the rows take; a correction and a deletion there,
// beside the same copy. The logs are made in a temporary folder under the
// working directory, so run it on a real disk.
#include "BenchLogs.h"
#include "LogHistory.h"
#include "LogRecord.h"
#include "WeightLogFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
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
    const QString from = BenchLogs::logOf(state.range(0));
    const QString to = BenchLogs::folder().filePath(QStringLiteral("copy.csv"));
    for (auto _ : state)
        BenchLogs::copyAndFsync(from, to);
    setBytes(state, from);
}

// Small blocks and the large ones that malloc maps by themselves.
size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The floor of the history's read: the file read whole into memory, and its
// line ends found.
void BM_ReadAndMemchr(benchmark::State& state)
{
    const QByteArray path = QFile::encodeName(BenchLogs::logOf(state.range(0)));
    for (auto _ : state) {
        const int fd = ::open(path.constData(), O_RDONLY);
        const off_t size = ::lseek(fd, 0, SEEK_END);
        QByteArray bytes(qsizetype(size), Qt::Uninitialized);
        if (fd < 0 || ::pread(fd, bytes.data(), size_t(bytes.size()), 0) != size)
            std::abort();
        ::close(fd);
        size_t lines = 0;
        const char* const end = bytes.constData() + bytes.size();
        for (const char* p = bytes.constData(); (p = static_cast<const char*>(std::memchr(p, '\n', end - p))); ++p)
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
    setBytes(state, QString::fromLocal8Bit(path));
}

void BM_HistoryRead(benchmark::State& state)
{
    const QString path = BenchLogs::logOf(state.range(0));
    for (auto _ : state) {
        LogHistory history(path);
        history.read();
        benchmark::DoNotOptimize(history.bytes().constData());
    }
    // Once more, untimed: asking malloc what it holds walks its free lists.
    const size_t before = heapInUse();
    LogHistory history(path);
    history.read();
    const size_t heap = heapInUse() - before;
    const qsizetype rows = history.rowCount();
    setBytes(state, path);
    state.counters["rows"] = double(rows);
    state.counters["heap_bytes"] = double(heap);
    // The aim: at most 48 bytes a row beyond the file's own bytes.
    state.counters["heap_over_file_per_row"] = (double(heap) - double(QFile(path).size())) / double(rows);
}

// Each correction sets the last record but one to another weight of the same
// length, so that the log keeps its size.
void BM_Correct(benchmark::State& state)
{
    const QString path = BenchLogs::logOf(state.range(0));
    LogHistory history(path);
    history.read();
    const qsizetype row = history.rowCount() - 2;
    bool other = false;
    for (auto _ : state)
        BenchLogs::correctByTurns(history, row, other);
    setBytes(state, path);
}

// A record in the middle deleted; the log is put back between the timings.
void BM_Delete(benchmark::State& state)
{
    const QString path = BenchLogs::logOf(state.range(0));
    LogHistory history(path);
    history.read();
    const QByteArray whole = history.bytes();
    // On disk before the timing starts: writing back its pages must not fall
    // into the deletion's own flush.
    const auto putBack = [&] {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(whole) != whole.size() || !file.flush()
            || ::fsync(file.handle()) != 0)
            std::abort();
    };
    for (auto _ : state) {
        state.PauseTiming();
        putBack();
        history.read();
        state.ResumeTiming();
        history.remove(history.rowCount() / 2);
    }
    putBack();
    setBytes(state, path);
}

} // namespace

BENCHMARK(BM_StartupRead)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Add)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyAndFsync)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndMemchr)->Arg(3650)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryRead)->Arg(3650)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Correct)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Delete)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
