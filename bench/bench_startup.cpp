// Start-up from launch to the main window shown, and the peak memory of the
// process, for the program's own start-up (both promotion pages fetched from a
// loopback server, a ten-year log read) beside two floors: an empty Qt dialog,
// and the main dialog with all its controls but no fetch and no log. Each
// launch is a new process that quits once its window is first painted; the
// time is from just before the launch to the end of that first paint, the
// memory is the child's peak resident set (wait4).
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise; for a
// real X server: Xvfb :9 & DISPLAY=:9 QT_QPA_PLATFORM=xcb bench_startup.
// The history window alone is launched the same way over logs of one record,
// ten, a hundred years of daily records and 1,000,000 records, and over a log
// of one 50 MiB line that is no record, beside reading and parsing the
// longest log alone, without a window. Those logs are made in
// a temporary folder under the working directory, so run it on a real disk.
// A summary with the medians and the ratios to both floors follows on stderr.
#include "BenchLogs.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kLaunchTimeoutMs = 20000;
constexpr int kLogRecords = 3650;

enum class Start {
    EmptyDialog,
    MainDialog,
    Program,
    ProgramNoServer,
    HistoryOneRecord,
    HistoryTenYears,
    HistoryHundredYears,
    HistoryMillion,
    HistoryLongLine,
    ReadAndParseMillion // not a launch: the floor of the longest log's window
};

const char* const kStartNames[] = {"empty dialog",
                                   "main dialog",
                                   "program",
                                   "program, no server",
                                   "history, 1 record",
                                   "history, 3650 records",
                                   "history, 36500 records",
                                   "history, 1000000 records",
                                   "history, one 50 MiB line",
                                   "read+parse 1000000 alone"};

// The history window's logs: daily records, as the chart benchmark's.
qint64 historyRecords(Start start)
{
    switch (start) {
    case Start::HistoryOneRecord:
        return 1;
    case Start::HistoryTenYears:
        return 3650;
    case Start::HistoryHundredYears:
        return 36500;
    case Start::HistoryMillion:
    case Start::ReadAndParseMillion:
        return 1000000;
    default:
        return 0;
    }
}

std::string historyLog(Start start)
{
    if (start == Start::HistoryLongLine)
        return BenchLogs::longLineLog().toStdString();
    return BenchLogs::logOf(historyRecords(start), true).toStdString();
}

struct Child {
    pid_t pid = -1;
    int out = -1; // read end of the child's standard output
};

// A step the launched program passed on its way to its first paint.
struct Step {
    std::string name;
    double ms = 0;       // since the step before, the first since the launch
    double peakMiB = 0;  // the process's peak memory by its end
};

struct Launch {
    std::string failure; // empty when the launch went as it should
    double shownSeconds = 0;
    double peakMiB = 0;
    std::vector<Step> steps;
    std::map<std::string, double> mappedKiB; // by file, at the first paint
};

struct Samples {
    std::vector<double> shownMs;
    std::vector<double> peakMiB;
    std::vector<std::string> stepOrder; // as the program passes them
    std::map<std::string, std::vector<double>> stepMs;
    std::map<std::string, std::vector<double>> stepPeakMiB;
    std::map<std::string, std::vector<double>> mappedKiB; // a launch without the file adds nothing
};

// The steps after the time of the first paint on the program's line:
// "|name=nanoseconds,KiB" each (FirstPaintSteps), in the order reached; the
// time from the last step to the end of the paint is one more.
std::vector<Step> stepsOf(const std::string& line, long long started, long long shown)
{
    std::vector<Step> steps;
    long long before = started;
    for (size_t at = line.find('|'); at != std::string::npos; at = line.find('|', at + 1)) {
        const size_t equals = line.find('=', at);
        const size_t comma = line.find(',', equals);
        if (equals == std::string::npos || comma == std::string::npos)
            break;
        const long long ns = std::strtoll(line.c_str() + equals + 1, nullptr, 10);
        const long kib = std::strtol(line.c_str() + comma + 1, nullptr, 10);
        steps.push_back({line.substr(at + 1, equals - at - 1), (ns - before) / 1e6, kib / 1024.0});
        before = ns;
    }
    if (!steps.empty())
        steps.push_back({"painted and flushed", (shown - before) / 1e6, 0});
    return steps;
}

// The program's second line, "maps name=KiB ..." (FirstPaintSteps::printMaps).
std::map<std::string, double> mappedOf(const std::string& out)
{
    std::map<std::string, double> mapped;
    const size_t at = out.find("\nmaps");
    if (at == std::string::npos)
        return mapped;
    const size_t end = out.find('\n', at + 1);
    const std::string line = out.substr(at + 5, end == std::string::npos ? std::string::npos : end - at - 5);
    for (size_t item = line.find(' '); item != std::string::npos; item = line.find(' ', item + 1)) {
        const size_t equals = line.find('=', item);
        if (equals == std::string::npos)
            break;
        mapped[line.substr(item + 1, equals - item - 1)] += std::strtod(line.c_str() + equals + 1, nullptr);
    }
    return mapped;
}

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Starts program in folder, in a process group of its own, with its standard
// output on a pipe; its standard error goes to ours, or nowhere when quiet.
Child spawn(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
            bool quiet = false)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);

    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return {};
    }
    return {pid, fds[0]};
}

// Reads fd until it ends, or until a line is complete when untilLine is set.
// False when the time ran out first.
bool readFrom(int fd, std::string& text, int timeoutMs, bool untilLine)
{
    const long long deadline = monotonicNs() + timeoutMs * 1000000LL;
    char buffer[512];
    for (;;) {
        if (untilLine && text.find('\n') != std::string::npos)
            return true;
        const long long left = (deadline - monotonicNs()) / 1000000;
        if (left <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0)
            continue;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0)
            return !untilLine;
        if (n > 0)
            text.append(buffer, static_cast<size_t>(n));
    }
}

Launch launchOnce(const std::string& program, const std::vector<std::string>& args, const std::string& folder)
{
    Launch launch;
    const long long started = monotonicNs();
    const Child child = spawn(program, args, folder);
    if (child.pid < 0) {
        launch.failure = "cannot start " + program;
        return launch;
    }
    std::string out;
    const bool ended = readFrom(child.out, out, kLaunchTimeoutMs, false);
    if (!ended)
        kill(-child.pid, SIGKILL);
    close(child.out);
    int status = 0;
    rusage usage{};
    wait4(child.pid, &status, 0, &usage);
    if (!ended) {
        launch.failure = program + " did not end within the time allowed";
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        launch.failure = program + " failed (status " + std::to_string(status) + ")";
    } else {
        const long long shown = std::strtoll(out.c_str(), nullptr, 10);
        if (shown <= started)
            launch.failure = program + " did not say when its window was shown";
        launch.shownSeconds = (shown - started) / 1e9;
        launch.peakMiB = usage.ru_maxrss / 1024.0; // KiB on Linux
        launch.steps = stepsOf(out.substr(0, out.find('\n')), started, shown);
        launch.mappedKiB = mappedOf(out);
        if (!launch.steps.empty())
            launch.steps.back().peakMiB = launch.peakMiB;
    }
    return launch;
}

// What every launch shares: a folder holding a ten-year log, the promotion
// server on loopback, and the collected samples. Made before the first run.
struct Setting {
    std::string folder;
    std::string logPath;
    std::string runtimeDir;
    std::string server; // host:port
    pid_t serverPid = -1;
    int serverOut = -1; // kept open: the server must not write into a closed pipe
    std::string serverFailure;
    std::map<Start, Samples> samples;
    std::set<Start> warmed;
};

Setting& setting()
{
    static Setting s;
    return s;
}

void writeLog(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    for (int i = 0; i < kLogRecords; ++i) {
        const int year = 2001 + i / 360;
        const int month = 1 + (i / 30) % 12;
        const int day = 1 + i % 30;
        std::fprintf(file, ",%d,%04d_%02d_%02d,07:05,170,%.1f,%.3f\r\n", i + 1, year, month, day,
                     60.0 + (i % 20) / 10.0, (60.0 + (i % 20) / 10.0) / (1.7 * 1.7));
    }
    std::fclose(file);
}

void prepareSetting()
{
    Setting& s = setting();
    char folder[] = "/tmp/brelvik-bench-startup-XXXXXX";
    if (!mkdtemp(folder))
        std::abort();
    s.folder = folder;
    s.logPath = s.folder + "/brelvik.csv";
    writeLog(s.logPath);
    // Made now, so that no launch waits for one.
    for (const Start history : {Start::HistoryOneRecord, Start::HistoryTenYears, Start::HistoryHundredYears,
                                Start::HistoryMillion, Start::HistoryLongLine})
        historyLog(history);
    s.runtimeDir = s.folder + "/runtime";
    mkdir(s.runtimeDir.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", s.runtimeDir.c_str(), 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The history window reads the user's settings (its range, size, goal):
    // every launch opens on the same, and none is the user's.
    const std::string config = s.folder + "/config";
    mkdir(config.c_str(), 0700);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);

    // Port 0: the server takes a free port and names it on its first line.
    const Child server = spawn(BRELVIK_PYTHON3,
                               {"-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory",
                                BRELVIK_PROMO_PAGES},
                               s.folder, true);
    if (server.pid < 0) {
        s.serverFailure = "cannot start the promotion server (" BRELVIK_PYTHON3 ")";
        return;
    }
    s.serverPid = server.pid;
    s.serverOut = server.out;
    std::string line;
    readFrom(server.out, line, 10000, true);
    const size_t at = line.find(" port ");
    if (at == std::string::npos) {
        s.serverFailure = "the promotion server did not start: " + line;
        return;
    }
    s.server = "127.0.0.1:" + std::to_string(std::atoi(line.c_str() + at + 6));
}

void clearSetting()
{
    Setting& s = setting();
    if (s.serverPid > 0) {
        kill(-s.serverPid, SIGTERM);
        waitpid(s.serverPid, nullptr, 0);
    }
    if (s.serverOut >= 0)
        close(s.serverOut);
    unlink(s.logPath.c_str());
    rmdir(s.runtimeDir.c_str());
    rmdir(s.folder.c_str());
}

void BM_Startup(benchmark::State& state, Start start)
{
    Setting& s = setting();
    std::string program;
    std::vector<std::string> args;
    std::string folder = s.folder;
    switch (start) {
    case Start::EmptyDialog:
        program = BRELVIK_STARTUP_EMPTY_DIALOG;
        break;
    case Start::MainDialog:
        program = BRELVIK_STARTUP_MAIN_DIALOG;
        break;
    case Start::Program:
        if (!s.serverFailure.empty()) {
            state.SkipWithError(s.serverFailure.c_str());
            return;
        }
        program = BRELVIK_STARTUP_PROGRAM;
        args = {s.server};
        break;
    case Start::ProgramNoServer:
        // Set, but empty: no server, whatever the environment says.
        program = BRELVIK_STARTUP_PROGRAM;
        args = {""};
        break;
    case Start::HistoryOneRecord:
    case Start::HistoryTenYears:
    case Start::HistoryHundredYears:
    case Start::HistoryMillion:
    case Start::HistoryLongLine:
        program = BRELVIK_STARTUP_HISTORY;
        args = {historyLog(start)};
        break;
    case Start::ReadAndParseMillion:
        std::abort(); // no program: BM_ReadAndParse times it
    }
    // Once untimed, so that the first launch's disk and font cache misses
    // do not land on one side only.
    if (s.warmed.insert(start).second) {
        if (const Launch warm = launchOnce(program, args, folder); !warm.failure.empty()) {
            state.SkipWithError(warm.failure.c_str());
            return;
        }
    }
    double peakSum = 0;
    Samples& samples = s.samples[start];
    for (auto _ : state) {
        const Launch launch = launchOnce(program, args, folder);
        if (!launch.failure.empty()) {
            state.SkipWithError(launch.failure.c_str());
            break;
        }
        state.SetIterationTime(launch.shownSeconds);
        peakSum += launch.peakMiB;
        samples.shownMs.push_back(launch.shownSeconds * 1000);
        samples.peakMiB.push_back(launch.peakMiB);
        for (const Step& step : launch.steps) {
            if (!samples.stepMs.count(step.name))
                samples.stepOrder.push_back(step.name);
            samples.stepMs[step.name].push_back(step.ms);
            samples.stepPeakMiB[step.name].push_back(step.peakMiB);
        }
        for (const auto& [name, kib] : launch.mappedKiB)
            samples.mappedKiB[name].push_back(kib);
    }
    state.counters["peak_MiB"] = benchmark::Counter(peakSum, benchmark::Counter::kAvgIterations);
}

// Reads and parses log in a child of this process, as a window's one read at
// opening meets fresh memory, and so that this process's peak memory, which
// every launched program inherits in its own figure until it runs, stays
// small. Gives the seconds it took, or a negative number when it failed.
double readAndParseOnce(const QString& log)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const long long started = monotonicNs();
        const bool parsed = BenchLogs::readAndParse(log) > 0;
        const long long took = monotonicNs() - started;
        _exit(parsed && write(fds[1], &took, sizeof took) == sizeof took ? 0 : 1);
    }
    close(fds[1]);
    long long took = -1;
    std::string out;
    const bool ended = pid > 0 && readFrom(fds[0], out, kLaunchTimeoutMs, false);
    close(fds[0]);
    int status = 1;
    if (pid > 0) {
        if (!ended)
            kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    if (!ended || status != 0 || out.size() != sizeof took)
        return -1;
    std::memcpy(&took, out.data(), sizeof took);
    return took / 1e9;
}

// The floor of the longest log's window, timed the same way as a launch.
void BM_ReadAndParse(benchmark::State& state, Start start)
{
    Setting& s = setting();
    const QString log = QString::fromStdString(historyLog(start));
    if (s.warmed.insert(start).second && readAndParseOnce(log) < 0) {
        state.SkipWithError("cannot read and parse the log");
        return;
    }
    Samples& samples = s.samples[start];
    for (auto _ : state) {
        const double seconds = readAndParseOnce(log);
        if (seconds < 0) {
            state.SkipWithError("cannot read and parse the log");
            break;
        }
        state.SetIterationTime(seconds);
        samples.shownMs.push_back(seconds * 1000);
    }
}

// Where the time and the memory of each start-up go, step by step.
void printSteps()
{
    for (const auto& [start, samples] : setting().samples) {
        if (samples.stepOrder.empty())
            continue;
        std::fprintf(stderr, "\n%-26s %12s %16s\n", kStartNames[static_cast<int>(start)], "step (ms)",
                     "peak RSS (MiB)");
        for (const std::string& step : samples.stepOrder)
            std::fprintf(stderr, "  %-24s %12.2f %16.1f\n", step.c_str(), BenchLogs::median(samples.stepMs.at(step)),
                         BenchLogs::median(samples.stepPeakMiB.at(step)));
    }
}

// Where the memory of the main dialog's start-ups goes beside the empty
// dialog's, file by file at the first paint (resident KiB, medians, a launch
// without the file counting as none), largest difference first.
void printMapped()
{
    const std::map<Start, Samples>& all = setting().samples;
    const Start columns[] = {Start::EmptyDialog, Start::MainDialog, Start::ProgramNoServer, Start::Program};
    const auto median = [&all](Start start, const std::string& name) {
        const auto found = all.find(start);
        if (found == all.end() || found->second.mappedKiB.empty())
            return -1.0;
        const auto file = found->second.mappedKiB.find(name);
        std::vector<double> kib = file == found->second.mappedKiB.end() ? std::vector<double>() : file->second;
        kib.resize(found->second.shownMs.size(), 0);
        return kib.empty() ? 0.0 : BenchLogs::median(kib);
    };
    std::set<std::string> names;
    for (const Start start : columns) {
        if (const auto found = all.find(start); found != all.end()) {
            for (const auto& [name, kib] : found->second.mappedKiB)
                names.insert(name);
        }
    }
    if (names.empty() || median(Start::EmptyDialog, *names.begin()) < 0)
        return;
    std::vector<std::pair<double, std::string>> rows;
    double totals[4] = {};
    for (const std::string& name : names) {
        double largest = 0;
        for (int c = 0; c < 4; ++c) {
            const double kib = median(columns[c], name);
            if (kib >= 0)
                totals[c] += kib;
            largest = std::max(largest, std::abs(kib - median(Start::EmptyDialog, name)));
        }
        // Below that the rows are the noise of a page here and there.
        if (largest >= 32)
            rows.push_back({std::max(median(Start::ProgramNoServer, name), median(Start::MainDialog, name))
                                - median(Start::EmptyDialog, name),
                            name});
    }
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::fprintf(stderr, "\n%-32s %12s %12s %12s %12s\n", "resident at first paint (KiB)", "empty dialog",
                 "main dialog", "no server", "program");
    const auto cell = [](double kib) {
        if (kib < 0)
            std::fprintf(stderr, " %12s", "-");
        else
            std::fprintf(stderr, " %12.0f", kib);
    };
    for (const auto& [difference, name] : rows) {
        std::fprintf(stderr, "  %-30s", name.substr(0, 30).c_str());
        for (const Start start : columns)
            cell(median(start, name));
        std::fprintf(stderr, "\n");
    }
    std::fprintf(stderr, "  %-30s", "sum of the medians, every file");
    for (const double total : totals)
        cell(total);
    std::fprintf(stderr, "\n");
}

void printSummary()
{
    const std::map<Start, Samples>& all = setting().samples;
    if (all.empty())
        return;
    std::fprintf(stderr, "\n%-26s %8s %12s %16s\n", "start-up, median", "launches", "shown (ms)", "peak RSS (MiB)");
    for (const auto& [start, samples] : all) {
        std::fprintf(stderr, "%-26s %8zu %12.1f", kStartNames[static_cast<int>(start)], samples.shownMs.size(),
                     BenchLogs::median(samples.shownMs));
        if (samples.peakMiB.empty())
            std::fprintf(stderr, "\n");
        else
            std::fprintf(stderr, " %16.1f\n", BenchLogs::median(samples.peakMiB));
    }
    // The history window's aims: a long log against the one-record window,
    // and the longest against reading and parsing it plus that window.
    const auto shownMs = [&all](Start start) {
        const auto found = all.find(start);
        return found == all.end() ? 0.0 : BenchLogs::median(found->second.shownMs);
    };
    const double one = shownMs(Start::HistoryOneRecord);
    struct Aim {
        Start start;
        const char* name;
        double limit;
        bool againstReadAndParse;
    };
    for (const Aim aim : {Aim{Start::HistoryTenYears, "history 3650 / 1 record", 1.2, false},
                          Aim{Start::HistoryHundredYears, "history 36500 / 1 record", 1.5, false},
                          Aim{Start::HistoryLongLine, "history 50 MiB line / 1 rec", 1.2, false},
                          Aim{Start::HistoryMillion, "history 1000000 / floor", 2.0, true}}) {
        const double floor = aim.againstReadAndParse ? shownMs(Start::ReadAndParseMillion) + one : one;
        const double shown = shownMs(aim.start);
        if (one <= 0 || shown <= 0 || (aim.againstReadAndParse && floor <= one))
            continue;
        std::fprintf(stderr, "%-26s %8s %11.2fx   aim at most %.1fx: %s\n", aim.name, "", shown / floor,
                     aim.limit, shown <= aim.limit * floor ? "met" : "MISSED");
    }
    if (shownMs(Start::ReadAndParseMillion) > 0 && one > 0)
        std::fprintf(stderr, "%-26s %8s %12.1f\n", "  floor: read+parse + 1 rec", "",
                     shownMs(Start::ReadAndParseMillion) + one);
    for (const Start start : {Start::Program, Start::ProgramNoServer}) {
        const auto program = all.find(start);
        if (program == all.end() || program->second.shownMs.empty())
            continue;
        for (const Start floor : {Start::MainDialog, Start::EmptyDialog}) {
            const auto found = all.find(floor);
            if (found == all.end() || found->second.shownMs.empty())
                continue;
            const double time = BenchLogs::median(program->second.shownMs) / BenchLogs::median(found->second.shownMs);
            const double memory = BenchLogs::median(program->second.peakMiB) / BenchLogs::median(found->second.peakMiB);
            const std::string ratio =
                std::string(kStartNames[static_cast<int>(start)]) + " / " + kStartNames[static_cast<int>(floor)];
            std::fprintf(stderr, "%-34s %11.2fx %15.2fx", ratio.c_str(), time, memory);
            // Without a server the program loads nothing the main dialog does not.
            if (start == Start::ProgramNoServer && floor == Start::MainDialog)
                std::fprintf(stderr, "   aim at most 1.05x: %s", time <= 1.05 && memory <= 1.05 ? "met" : "MISSED");
            // And it starts near an empty dialog, in time and in memory.
            if (start == Start::ProgramNoServer && floor == Start::EmptyDialog)
                std::fprintf(stderr, "   aims at most 1.4x: %s, 1.25x: %s", time <= 1.4 ? "met" : "MISSED",
                             memory <= 1.25 ? "met" : "MISSED");
            std::fprintf(stderr, "\n");
        }
    }
    printSteps();
    printMapped();
}

} // namespace

// One launch a repetition: with the repetitions interleaved at random, the
// starts take turns launch by launch, so that a slow spell of the
// machine falls on all of them alike.
constexpr int kLaunches = 60;
void Launched(benchmark::internal::Benchmark* b)
{
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kLaunches)->ReportAggregatesOnly();
}
BENCHMARK_CAPTURE(BM_Startup, empty_dialog, Start::EmptyDialog)->Apply(Launched);
BENCHMARK_CAPTURE(BM_Startup, main_dialog, Start::MainDialog)->Apply(Launched);
BENCHMARK_CAPTURE(BM_Startup, program, Start::Program)->Apply(Launched);
BENCHMARK_CAPTURE(BM_Startup, program_no_server, Start::ProgramNoServer)->Apply(Launched);
BENCHMARK_CAPTURE(BM_Startup, history_one_record, Start::HistoryOneRecord)->Apply(Launched);
BENCHMARK_CAPTURE(BM_Startup, history_ten_years, Start::HistoryTenYears)->Apply(Launched);
BENCHMARK_CAPTURE(BM_Startup, history_hundred_years, Start::HistoryHundredYears)->Apply(Launched);
BENCHMARK_CAPTURE(BM_Startup, history_million, Start::HistoryMillion)->Apply(Launched);
BENCHMARK_CAPTURE(BM_Startup, history_long_line, Start::HistoryLongLine)->Apply(Launched);
// About 0.6 s each: fewer turns, still spread among the launches.
BENCHMARK_CAPTURE(BM_ReadAndParse, million, Start::ReadAndParseMillion)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15)->ReportAggregatesOnly();

int main(int argc, char** argv)
{
    // Flags given on the command line come later and win.
    std::vector<char*> args{argv[0], const_cast<char*>("--benchmark_enable_random_interleaving=true")};
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    prepareSetting();
    benchmark::RunSpecifiedBenchmarks();
    printSummary();
    clearSetting();
    benchmark::Shutdown();
    return 0;
}
