// Records from elsewhere, on files of the sizes people bring:
// - the preview of a CSV of 1,000,000 rows (read, every row parsed, and
//   compared with a ten-year log), beside reading the same file in the same
//   steps as the import and finding its line ends with memchr, with the threads the
//   machine has and pinned to one core; the read, the comparison and the
//   freeing of the memory of both are timed apart too;
// - a 1 MiB table whose first row opens a quote that never closes, followed
//   by blank lines or by rows: a stray quote must not make reading quadratic;
// - the import of 36,500 records into a 3,650-record log, all of them before
//   the log's first record, so that every record is renumbered, beside
//   copying the resulting file and flushing the copy and its folder, and
//   beside the same copy written as a new file renamed over the log;
// - an Apple Health export.xml of 1 GB, beside a bare QXmlStreamReader pass
//   that only reads every token of it, with the peak memory of each above
//   what the process held before.
// The files are made at run time in a temporary folder under the working
// directory (run it on a real disk) and removed at the end. A summary on
// stderr sets the medians beside their floors and the aims.
#include "BenchLogs.h"
#include "ImportComparison.h"
#include "ImportSource.h"
#include "SourceFile.h"
#include "LogHistory.h"

#include <QFile>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// Every iteration's wall time, in milliseconds, by what was timed.
std::map<std::string, std::vector<double>>& timings()
{
    static std::map<std::string, std::vector<double>> all;
    return all;
}

// Times its own life into the timings of name.
class Timed
{
public:
    explicit Timed(std::string name)
        : m_name(std::move(name))
    {
    }
    ~Timed()
    {
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - m_started;
        timings()[m_name].push_back(took.count());
    }
    Timed(const Timed&) = delete;
    Timed& operator=(const Timed&) = delete;

private:
    std::string m_name;
    std::chrono::steady_clock::time_point m_started = std::chrono::steady_clock::now();
};

// While it lives, this thread and every thread it starts run on the one
// core it is on now, as on a machine of one core.
class OneCore
{
public:
    explicit OneCore(bool pinned)
    {
        if (!pinned || sched_getaffinity(0, sizeof m_all, &m_all) != 0)
            return;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(std::max(0, sched_getcpu()), &one);
        m_pinned = sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~OneCore()
    {
        if (m_pinned)
            sched_setaffinity(0, sizeof m_all, &m_all);
    }
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;

private:
    cpu_set_t m_all{};
    bool m_pinned = false;
};

// The parts of a preview, timed apart as well.
const std::string kRead = " [read]";
const std::string kCompare = " [compare]";
const std::string kFree = " [free]";

std::string csvName(const char* what, bool quoted, bool oneCore)
{
    return std::string(what) + (quoted ? " quoted" : " plain") + (oneCore ? ", one core" : "");
}

constexpr qint64 kCsvRows = 1'000'000;
constexpr qint64 kImported = 36'500;
constexpr qint64 kLogRecords = 3'650;
constexpr qint64 kXmlBytes = qint64(1) << 30;

ImportOptions benchOptions()
{
    ImportOptions options;
    options.today = QDate(2100, 1, 1);
    options.zone = QTimeZone(9 * 3600); // Tokyo, which keeps no summer time
    return options;
}

// A scale's export of every weighing: about a hundred a day from 2000 on,
// newest last, with a weight, a height and a fat column.
QString csvOf(bool quoted)
{
    static QString made[2];
    QString& path = made[quoted];
    if (!path.isEmpty())
        return path;
    path = BenchLogs::folder().filePath(quoted ? QStringLiteral("quoted.csv") : QStringLiteral("plain.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    QByteArray chunk = quoted ? QByteArrayLiteral("\"dateTime\",\"weight\",\"height\",\"fat\"\n")
                              : QByteArrayLiteral("Date,Weight (kg),Height (cm),Fat (%)\n");
    const QDate first(2000, 1, 1);
    char line[96];
    for (qint64 i = 0; i < kCsvRows; ++i) {
        const QDate day = first.addDays(i / 100);
        const int minute = int(i % 100) * 14;
        const double kg = 60 + double((i * 7919) % 200) / 10;
        const int n = std::snprintf(line, sizeof line,
                                    quoted ? "\"%04d-%02d-%02d %02d:%02d\",\"%.1f\",\"170.5\",\"%.1f\"\n"
                                           : "%04d-%02d-%02d %02d:%02d:00,%.1f,170.5,%.1f\n",
                                    day.year(), day.month(), day.day(), minute / 60, minute % 60, kg, kg / 4);
        chunk.append(line, n);
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    return path;
}

// Read in the steps the import reads in, and every line end found.
void BM_CsvReadAndMemchr(benchmark::State& state)
{
    const bool quoted = state.range(0) != 0;
    const OneCore pinned(state.range(1) != 0);
    const QByteArray path = QFile::encodeName(csvOf(quoted));
    QByteArray buffer(SourceFile::kBlock, Qt::Uninitialized);
    const std::string name = csvName("memchr", quoted, state.range(1) != 0);
    for (auto _ : state) {
        const Timed timed(name);
        const int fd = ::open(path.constData(), O_RDONLY);
        if (fd < 0)
            std::abort();
        size_t lines = 0;
        for (ssize_t n; (n = ::read(fd, buffer.data(), size_t(buffer.size()))) > 0;) {
            const char* const end = buffer.constData() + n;
            for (const char* p = buffer.constData(); (p = static_cast<const char*>(std::memchr(p, '\n', end - p)));
                 ++p)
                ++lines;
        }
        ::close(fd);
        benchmark::DoNotOptimize(lines);
    }
    state.counters["bytes"] = double(QFile(QString::fromLocal8Bit(path)).size());
}

void BM_CsvPreview(benchmark::State& state)
{
    const bool quoted = state.range(0) != 0;
    const OneCore pinned(state.range(1) != 0);
    const QString path = csvOf(quoted);
    LogHistory log(BenchLogs::logOf(kLogRecords));
    log.read();
    qsizetype added = 0;
    const std::string name = csvName("preview", quoted, state.range(1) != 0);
    for (auto _ : state) {
        const Timed timed(name);
        std::optional<ImportPlan> plan;
        {
            const Timed read(name + kRead);
            plan = ImportSource::read(path, benchOptions());
        }
        if (!plan || plan->rowCount() != kCsvRows)
            std::abort();
        std::optional<ImportComparison> comparison;
        {
            const Timed compare(name + kCompare);
            comparison.emplace(std::move(*plan).compare(log, 170));
        }
        added = comparison->counts().added;
        const Timed freeing(name + kFree);
        comparison.reset();
        plan.reset();
    }
    state.counters["rows"] = double(kCsvRows);
    state.counters["added"] = double(added);
}

// A table of 1 MiB with a quote opened on its first row and never closed:
// then blank lines only, or rows only. Each row the quote would swallow is read.
void BM_CsvStrayQuote(benchmark::State& state)
{
    const bool rows = state.range(0) != 0;
    const QString path = BenchLogs::folder().filePath(rows ? QStringLiteral("stray-rows.csv") : QStringLiteral("stray-blank.csv"));
    QByteArray bytes = "Date,Weight\n\"2024-01-01,70\n";
    while (bytes.size() < (1 << 20))
        bytes += rows ? QByteArrayView("2024-01-02,70.2\n") : QByteArrayView("\n");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
    file.close();
    qsizetype count = 0;
    for (auto _ : state) {
        std::optional<ImportPlan> plan = ImportSource::read(path, benchOptions());
        if (!plan)
            std::abort();
        count = plan->rowCount();
    }
    state.counters["rows"] = double(count);
}

// 36,500 mornings, one a day for the hundred years before the log's first record.
QList<NewRecord> importedRecords()
{
    QList<NewRecord> records;
    const QDate first = QDate(1990, 1, 1).addDays(-kImported);
    for (qint64 i = 0; i < kImported; ++i)
        records.append({first.addDays(i), QTime(6, 50), 6000 + (i * 7919) % 1500, 0, false});
    return records;
}

QString importTarget()
{
    static const QString path = BenchLogs::folder().filePath(QStringLiteral("import-target.csv"));
    return path;
}

void putBack(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()
        || ::fsync(file.handle()) != 0)
        std::abort();
}

void BM_ImportWrite(benchmark::State& state)
{
    QFile source(BenchLogs::logOf(kLogRecords));
    if (!source.open(QIODevice::ReadOnly))
        std::abort();
    const QByteArray log = source.readAll();
    const QList<NewRecord> records = importedRecords();
    const QString path = importTarget();
    for (auto _ : state) {
        state.PauseTiming();
        putBack(path, log);
        LogHistory history(path);
        history.read();
        state.ResumeTiming();
        const Timed timed("import write");
        history.put(records, 170);
    }
    state.counters["bytes"] = double(QFile(path).size());
}

// The file an import of 36,500 records makes of the log, copied and
// flushed, and its folder flushed, as a replacing write of the log flushes it.
void BM_ImportResultCopyAndFsync(benchmark::State& state)
{
    {
        // The imported log, once, should the import not have run first.
        QFile source(BenchLogs::logOf(kLogRecords));
        if (!source.open(QIODevice::ReadOnly))
            std::abort();
        putBack(importTarget(), source.readAll());
        LogHistory history(importTarget());
        history.read();
        history.put(importedRecords(), 170);
    }
    const QString to = BenchLogs::folder().filePath(QStringLiteral("copy.csv"));
    const QByteArray folder = QFile::encodeName(BenchLogs::folder().path());
    for (auto _ : state) {
        const Timed timed("copy + fsync");
        BenchLogs::copyAndFsync(importTarget(), to);
        const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0 || ::fsync(dir) != 0)
            std::abort();
        ::close(dir);
    }
    state.counters["bytes"] = double(QFile(importTarget()).size());
}

// What any replacing write of that file costs on this disk, beside the
// floor above: the same bytes copied into a new file beside the log (the
// log of 3,650 records, put back before each), flushed, renamed over it, and
// the folder, which now has a change to flush, flushed. Shown beside the
// floor in the summary; the aim is on the floor.
void BM_ImportResultReplacingCopy(benchmark::State& state)
{
    QFile source(BenchLogs::logOf(kLogRecords));
    if (!source.open(QIODevice::ReadOnly))
        std::abort();
    const QByteArray log = source.readAll();
    const QString target = BenchLogs::folder().filePath(QStringLiteral("replaced.csv"));
    const QByteArray to = QFile::encodeName(target);
    const QByteArray folder = QFile::encodeName(BenchLogs::folder().path());
    for (auto _ : state) {
        state.PauseTiming();
        putBack(target, log);
        state.ResumeTiming();
        const Timed timed("replacing copy");
        QByteArray temporary = QFile::encodeName(BenchLogs::folder().filePath(QStringLiteral(".replaced.csv.XXXXXX")));
        const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd < 0)
            std::abort();
        ::close(fd);
        BenchLogs::copyAndFsync(importTarget(), QFile::decodeName(temporary));
        if (::rename(temporary.constData(), to.constData()) != 0)
            std::abort();
        const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0 || ::fsync(dir) != 0)
            std::abort();
        ::close(dir);
    }
    state.counters["bytes"] = double(QFile(target).size());
}

// One record of the imported log corrected: what the lock, the check that
// no other copy wrote meanwhile and the replacing write (flushed, renamed,
// its folder flushed) cost on a file of this size, whatever the change.
void BM_ImportResultCorrect(benchmark::State& state)
{
    LogHistory history(importTarget());
    history.read();
    const qsizetype row = history.rowCount() - 2;
    bool other = false;
    for (auto _ : state)
        BenchLogs::correctByTurns(history, row, other);
    state.counters["bytes"] = double(QFile(importTarget()).size());
}

// An export of some years of a phone and a watch: mostly steps, heart rate
// and energy, some with metadata, a weight every morning and now and then a height.
QString exportXml()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    path = BenchLogs::folder().filePath(QStringLiteral("export.xml"));
    std::ofstream out(QFile::encodeName(path).constData(), std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE HealthData [\n<!ELEMENT HealthData (ExportDate,Me,(Record)*)>\n"
           "<!ATTLIST HealthData\n  locale CDATA #REQUIRED\n>\n]>\n<HealthData locale=\"ja_JP\">\n"
           " <ExportDate value=\"2026-12-24 10:00:00 +0900\"/>\n"
           " <Me HKCharacteristicTypeIdentifierDateOfBirth=\"1980-05-05\"/>\n";
    const char* types[] = {"HKQuantityTypeIdentifierStepCount", "HKQuantityTypeIdentifierHeartRate",
                           "HKQuantityTypeIdentifierActiveEnergyBurned", "HKQuantityTypeIdentifierDistanceWalkingRunning"};
    const char* units[] = {"count", "count/min", "kcal", "km"};
    const QDate first(2015, 1, 1);
    std::string record;
    char buffer[512];
    qint64 written = 0;
    for (qint64 i = 0; written < kXmlBytes; ++i) {
        const QDate day = first.addDays(i / 1000);
        const int minute = int(i % 1000) * 60 * 24 / 1000;
        const char* type = types[i % 4];
        int n = 0;
        if (i % 1000 == 0) {
            n = std::snprintf(buffer, sizeof buffer,
                              " <Record type=\"HKQuantityTypeIdentifierBodyMass\" sourceName=\"ヘルスケア\" sourceVersion=\"17.2\" "
                              "unit=\"kg\" creationDate=\"%04d-%02d-%02d 07:01:00 +0900\" startDate=\"%04d-%02d-%02d 07:00:00 +0900\" "
                              "endDate=\"%04d-%02d-%02d 07:00:00 +0900\" value=\"%.1f\"/>\n",
                              day.year(), day.month(), day.day(), day.year(), day.month(), day.day(), day.year(),
                              day.month(), day.day(), 60 + double(i % 97) / 10);
        } else if (i % 50'000 == 1) {
            n = std::snprintf(buffer, sizeof buffer,
                              " <Record type=\"HKQuantityTypeIdentifierHeight\" sourceName=\"ヘルスケア\" unit=\"cm\" "
                              "startDate=\"%04d-%02d-%02d 08:00:00 +0900\" endDate=\"%04d-%02d-%02d 08:00:00 +0900\" value=\"170.5\"/>\n",
                              day.year(), day.month(), day.day(), day.year(), day.month(), day.day());
        } else {
            n = std::snprintf(buffer, sizeof buffer,
                              " <Record type=\"%s\" sourceName=\"Apple Watch\" sourceVersion=\"10.1\" device=\"&lt;&lt;HKDevice: 0x28&gt;, "
                              "name:Apple Watch&gt;\" unit=\"%s\" creationDate=\"%04d-%02d-%02d %02d:%02d:30 +0900\" "
                              "startDate=\"%04d-%02d-%02d %02d:%02d:00 +0900\" endDate=\"%04d-%02d-%02d %02d:%02d:59 +0900\" value=\"%lld\"%s\n",
                              type, units[i % 4], day.year(), day.month(), day.day(), minute / 60, minute % 60, day.year(),
                              day.month(), day.day(), minute / 60, minute % 60, day.year(), day.month(), day.day(),
                              minute / 60, minute % 60, (long long)(i % 180), i % 3 == 0 ? ">" : "/>");
            if (i % 3 == 0) {
                record.assign(buffer, size_t(n));
                record += "  <MetadataEntry key=\"HKMetadataKeyHeartRateMotionContext\" value=\"0\"/>\n </Record>\n";
                out << record;
                written += qint64(record.size());
                continue;
            }
        }
        out.write(buffer, n);
        written += n;
    }
    out << "</HealthData>\n";
    if (!out)
        std::abort();
    return path;
}

qint64 statusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::atoll(line.c_str() + std::strlen(field));
    }
    return -1;
}

// Starts counting the peak memory (VmHWM) again from what the process holds now.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

void setPeakOverBaseline(benchmark::State& state, qint64 baselineKiB)
{
    state.counters["peak_over_baseline_MiB"] = double(statusKiB("VmHWM:") - baselineKiB) / 1024;
    state.counters["bytes"] = double(QFile(exportXml()).size());
}

void BM_XmlBarePass(benchmark::State& state)
{
    const QString path = exportXml();
    qint64 baseline = 0;
    for (auto _ : state) {
        baseline = statusKiB("VmRSS:");
        resetPeak();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            std::abort();
        QXmlStreamReader reader(&file);
        qint64 tokens = 0;
        while (!reader.atEnd()) {
            reader.readNext();
            ++tokens;
        }
        if (reader.hasError())
            std::abort();
        benchmark::DoNotOptimize(tokens);
    }
    setPeakOverBaseline(state, baseline);
}

void BM_XmlImport(benchmark::State& state)
{
    const QString path = exportXml();
    qint64 baseline = 0;
    qsizetype rows = 0;
    for (auto _ : state) {
        baseline = statusKiB("VmRSS:");
        resetPeak();
        std::optional<ImportPlan> plan = ImportSource::read(path, benchOptions());
        if (!plan)
            std::abort();
        rows = plan->rowCount();
    }
    setPeakOverBaseline(state, baseline);
    state.counters["rows"] = double(rows);
}

void printSummary()
{
    const auto& all = timings();
    const auto ms = [&all](const std::string& name) {
        const auto found = all.find(name);
        return found == all.end() ? 0.0 : BenchLogs::median(found->second);
    };
    struct Aim {
        std::string name;
        std::string floor;
        double limit;
    };
    std::vector<Aim> aims;
    for (const bool quoted : {false, true}) {
        for (const bool oneCore : {false, true})
            aims.push_back({csvName("preview", quoted, oneCore), csvName("memchr", quoted, oneCore), oneCore ? 3.0 : 2.0});
    }
    aims.push_back({"import write", "copy + fsync", 2.0});
    std::fprintf(stderr, "\n%-26s %10s %-22s %10s %8s\n", "median", "(ms)", "floor", "(ms)", "ratio");
    for (const Aim& aim : aims) {
        const double took = ms(aim.name);
        const double floor = ms(aim.floor);
        if (took <= 0 || floor <= 0)
            continue;
        std::fprintf(stderr, "%-26s %10.2f %-22s %10.2f %7.2fx   aim at most %.0fx: %s\n", aim.name.c_str(), took,
                     aim.floor.c_str(), floor, took / floor, aim.limit, took <= aim.limit * floor ? "met" : "MISSED");
    }
    // Where a preview's time goes: the file read into a plan, the plan
    // compared with the log, and the memory of both given back.
    for (const Aim& aim : aims) {
        if (ms(aim.name + kRead) <= 0)
            continue;
        std::fprintf(stderr, "%-26s %10s read %.2f, compare %.2f, free %.2f\n", aim.name.c_str(), "", ms(aim.name + kRead),
                     ms(aim.name + kCompare), ms(aim.name + kFree));
    }
    // Beside the aim's floor, what a replacing write of the same bytes costs
    // at the least: the part of the import's write that no faster building
    // of its bytes can take away.
    if (const double took = ms("import write"), replacing = ms("replacing copy"); took > 0 && replacing > 0) {
        std::fprintf(stderr, "%-26s %10.2f %-22s %10.2f %7.2fx   (no aim: a new file renamed over the log)\n",
                     "import write", took, "replacing copy", replacing, took / replacing);
    }
}

} // namespace

// The second argument pins the process to one core.
BENCHMARK(BM_CsvReadAndMemchr)->ArgNames({"quoted", "one_core"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvPreview)->ArgNames({"quoted", "one_core"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvStrayQuote)->ArgName("rows")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportResultCopyAndFsync)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportResultReplacingCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportResultCorrect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlBarePass)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_XmlImport)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    printSummary();
    benchmark::Shutdown();
    return 0;
}
