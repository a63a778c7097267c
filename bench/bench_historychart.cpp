// The history chart on logs of growing length, each beside the same on a
// one-record log in the same run:
// - the chart alone, from its points to its first paint, and the repaint
//   after a wheel zoom;
// - the history window with the chart, from opening the log file to the first
//   paint of both chart and table, beside reading and parsing the log alone;
//   and the window's repaint after a wheel zoom;
// - the window opened and closed with Esc over a log of one 50 MiB line that
//   is no record, beside the same over one record and beside reading that
//   line alone.
// - the peak memory of a process that opens the history window and waits
//   until the whole log is in its chart, above that of one over a
//   one-record log, beside the log's own size (the aim: at most 1.5 times);
//   each in a child process of its own, its peak resident set from wait4;
//   and the same for a window then switched to 全期間 and painted so;
// - the repaint of the chart in its 全期間 view as it stands, and after a
//   wheel step in and out again there;
// - the window's first paint over 1,000,000 records beside its aim: twice
//   that over one record plus the floor of finding every line end of the
//   log in memory, medians of a few openings each.
// Each aim is printed beside its figure, as a counter named aim_....
// Runs in one process on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise. The logs are made in a temporary folder under the working
// directory, so run it on a real disk.
#include "BenchLogs.h"
#include "HistoryChart.h"
#include "HistoryPoints.h"
#include "HistoryWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

extern char** environ;

namespace {

// The points of BenchLogs::logOf(count, true), without the file: each weight
// as the log holds it, to one decimal, and as it is read from there.
const QList<WeightPoint>& pointsOf(qint64 count)
{
    static std::map<qint64, QList<WeightPoint>> made;
    auto found = made.find(count);
    if (found != made.end())
        return found->second;
    QList<WeightPoint> points;
    points.reserve(count);
    const QDate first(1990, 1, 1);
    for (qint64 i = 0; i < count; ++i)
        points.append({first.addDays(i), QTime(7, 5),
                       double(float(QByteArray::number(BenchLogs::wanderingKg(i), 'f', 1).toDouble())), 170, i});
    return made.emplace(count, std::move(points)).first->second;
}

// Notes the first paint of a widget.
class PaintSeen : public QObject
{
public:
    explicit PaintSeen(QWidget* watched)
        : QObject(watched)
    {
        watched->installEventFilter(this);
    }

    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

// A widget being opened, and when it counts as open.
struct Opened {
    std::unique_ptr<QWidget> widget;
    std::function<bool()> done;
};

// Times each iteration from open() to done() with the widget shown; the
// widget goes away outside the time.
void timeOpening(benchmark::State& state, const std::function<Opened()>& open)
{
    for (auto _ : state) {
        Opened opened = open();
        opened.widget->show();
        while (!opened.done())
            QCoreApplication::processEvents();
        state.PauseTiming();
        opened.widget.reset();
        state.ResumeTiming();
    }
    state.counters["records"] = double(state.range(0));
}

void BM_ChartFirstPaint(benchmark::State& state)
{
    const QList<WeightPoint>& points = pointsOf(state.range(0));
    timeOpening(state, [&] {
        auto chart = std::make_unique<HistoryChart>();
        const PaintSeen* seen = new PaintSeen(chart->chart());
        chart->resize(900, 500);
        chart->setPoints(points);
        return Opened{std::move(chart), [seen] { return seen->painted; }};
    });
}

// A wheel step in, then one out, each repainted at once: the range stays put
// across iterations.
void timeZoom(benchmark::State& state, WeightChart* plot)
{
    QCoreApplication::processEvents();
    const QPointF at = plot->axisRect()->center();
    int step = 120;
    for (auto _ : state) {
        QWheelEvent wheel(at, plot->mapToGlobal(at), QPoint(), QPoint(0, step), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(plot, &wheel);
        plot->replot(QCustomPlot::rpImmediateRefresh);
        step = -step;
    }
    state.counters["records"] = double(state.range(0));
}

// The chart over the log's points, shown in its 全期間 view and painted.
std::unique_ptr<HistoryChart> chartOfAll(qint64 count)
{
    auto chart = std::make_unique<HistoryChart>();
    chart->resize(900, 500);
    chart->setPoints(pointsOf(count));
    chart->chart()->showRange(WeightChart::Range::All);
    chart->show();
    QCoreApplication::processEvents();
    return chart;
}

void BM_ChartAllRepaint(benchmark::State& state)
{
    const std::unique_ptr<HistoryChart> chart = chartOfAll(state.range(0));
    for (auto _ : state)
        chart->chart()->replot(QCustomPlot::rpImmediateRefresh);
    state.counters["records"] = double(state.range(0));
}

void BM_ChartAllZoomRepaint(benchmark::State& state)
{
    const std::unique_ptr<HistoryChart> chart = chartOfAll(state.range(0));
    timeZoom(state, chart->chart());
}

void BM_ChartZoomRepaint(benchmark::State& state)
{
    HistoryChart chart;
    chart.resize(900, 500);
    chart.setPoints(pointsOf(state.range(0)));
    chart.show();
    timeZoom(state, chart.chart());
}

// The floor for a long log: reading it whole and parsing every record, as the
// window's table and chart need.
void BM_ReadAndParse(benchmark::State& state)
{
    const QString path = BenchLogs::logOf(state.range(0), true);
    for (auto _ : state)
        benchmark::DoNotOptimize(BenchLogs::readAndParse(path));
    state.counters["records"] = double(state.range(0));
}

void BM_WindowFirstPaint(benchmark::State& state)
{
    const QString path = BenchLogs::logOf(state.range(0), true);
    timeOpening(state, [&] {
        auto window = std::make_unique<HistoryWindow>(path);
        const PaintSeen* chart = new PaintSeen(window->chart()->chart());
        const PaintSeen* table = new PaintSeen(window->table()->viewport());
        return Opened{std::move(window), [chart, table] { return chart->painted && table->painted; }};
    });
}

// The same window until the whole log is in the chart, which happens right
// after the first paint when the log reaches back further than the opening
// view needs.
void BM_WindowWholeLog(benchmark::State& state)
{
    const QString path = BenchLogs::logOf(state.range(0), true);
    timeOpening(state, [&] {
        auto window = std::make_unique<HistoryWindow>(path);
        const WeightChart* chart = window->chart()->chart();
        const qsizetype records = state.range(0);
        return Opened{std::move(window), [chart, records] { return chart->trend().points().size() == records; }};
    });
}

// The window over path, shown, once both chart and table have been painted.
std::unique_ptr<HistoryWindow> openedAndPainted(const QString& path)
{
    auto window = std::make_unique<HistoryWindow>(path);
    const PaintSeen* chart = new PaintSeen(window->chart()->chart());
    const PaintSeen* table = new PaintSeen(window->table()->viewport());
    window->show();
    while (!chart->painted || !table->painted)
        QCoreApplication::processEvents();
    return window;
}

// From opening the log to the window gone again after Esc, its first paint
// of chart and table between.
void BM_WindowOpenAndClose(benchmark::State& state)
{
    const QString path = state.range(0) == 1 ? BenchLogs::longLineLog() : BenchLogs::logOf(1, true);
    for (auto _ : state) {
        const std::unique_ptr<HistoryWindow> window = openedAndPainted(path);
        QTest::keyClick(window.get(), Qt::Key_Escape);
        while (window->isVisible())
            QCoreApplication::processEvents();
    }
    state.counters["MB"] = double(QFileInfo(path).size()) / (1 << 20);
}

// The floor of that window: reading the 50 MiB line and telling it is no record.
void BM_ReadLongLine(benchmark::State& state)
{
    const QString path = BenchLogs::longLineLog();
    for (auto _ : state)
        benchmark::DoNotOptimize(BenchLogs::readAndParse(path));
}

// Milliseconds from opening the window over path to the first paint of
// both chart and table, the median of a few openings.
double firstPaintMs(const QString& path)
{
    std::vector<double> times;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<HistoryWindow> window = openedAndPainted(path);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        window.reset();
    }
    return BenchLogs::median(std::move(times));
}

void BM_WindowFirstPaintAim(benchmark::State& state)
{
    const QString one = BenchLogs::logOf(1, true);
    const QString path = BenchLogs::logOf(state.range(0), true);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    const QByteArray bytes = file.readAll();
    double oneMs = 0;
    double manyMs = 0;
    double floorMs = 0;
    for (auto _ : state) {
        oneMs = firstPaintMs(one);
        manyMs = firstPaintMs(path);
        std::vector<double> times;
        for (int i = 0; i < 7; ++i) {
            QElapsedTimer timer;
            timer.start();
            qsizetype lines = 0;
            for (const char* at = bytes.constData(); (at = static_cast<const char*>(std::memchr(
                                                          at, '\n', size_t(bytes.constEnd() - at))));
                 ++at)
                ++lines;
            benchmark::DoNotOptimize(lines);
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        floorMs = BenchLogs::median(std::move(times));
    }
    state.counters["records"] = double(state.range(0));
    state.counters["ms"] = manyMs;
    state.counters["one_record_ms"] = oneMs;
    state.counters["line_ends_ms"] = floorMs;
    state.counters["aim_ms"] = 2 * oneMs + floorMs;
    state.counters["x_aim"] = manyMs / (2 * oneMs + floorMs);
}

void BM_WindowZoomRepaint(benchmark::State& state)
{
    HistoryWindow window(BenchLogs::logOf(state.range(0), true));
    window.show();
    timeZoom(state, window.chart()->chart());
}

// In a child: opens the window over the log at path and ends once the whole
// log is in its chart.
int openWholeAndQuit(const QString& path, qsizetype records)
{
    HistoryWindow window(path);
    window.show();
    const WeightChart* chart = window.chart()->chart();
    while (chart->trend().points().size() != records)
        QCoreApplication::processEvents();
    return 0;
}

// The same, then shows the whole log (全期間) and ends once that is painted.
int openWholeShowAllAndQuit(const QString& path, qsizetype records)
{
    HistoryWindow window(path);
    window.show();
    WeightChart* chart = window.chart()->chart();
    while (chart->trend().points().size() != records)
        QCoreApplication::processEvents();
    const PaintSeen* seen = new PaintSeen(chart);
    window.chart()->rangeButton(WeightChart::Range::All)->click();
    while (!seen->painted || chart->activeRange() != WeightChart::Range::All)
        QCoreApplication::processEvents();
    return 0;
}

// The peak resident set of a child that runs openWholeAndQuit over path, in bytes.
double peakBytesOpening(const QString& path, qint64 records, bool showAll = false)
{
    const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
    const QByteArray log = QFile::encodeName(path);
    QByteArray count = QByteArray::number(records);
    char peak[] = "--peak-of";
    char peakAll[] = "--peak-all-of";
    char* argv[] = {const_cast<char*>(self.constData()), showAll ? peakAll : peak, const_cast<char*>(log.constData()), count.data(),
                    nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, self.constData(), nullptr, nullptr, argv, environ) != 0)
        return 0;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return 0;
    return double(usage.ru_maxrss) * 1024; // KiB on Linux
}

void peakMemory(benchmark::State& state, bool showAll)
{
    const QString one = BenchLogs::logOf(1, true);
    const QString path = BenchLogs::logOf(state.range(0), true);
    double above = 0;
    for (auto _ : state) {
        const double base = peakBytesOpening(one, 1, showAll);
        const double peak = peakBytesOpening(path, state.range(0), showAll);
        if (base <= 0 || peak <= 0) {
            state.SkipWithError("the child did not open the window");
            return;
        }
        above = peak - base;
    }
    const double logBytes = double(QFileInfo(path).size());
    state.counters["records"] = double(state.range(0));
    state.counters["above_MiB"] = above / (1 << 20);
    state.counters["log_MiB"] = logBytes / (1 << 20);
    state.counters["x_log"] = above / logBytes;
    state.counters["aim_x_log"] = 1.5;
    state.counters["B_per_record"] = above / double(state.range(0));
}

void BM_WindowPeakMemory(benchmark::State& state)
{
    peakMemory(state, false);
}

// The window as above, switched to 全期間 once the whole log is in: every
// record of the log in view at once.
void BM_WindowAllPeakMemory(benchmark::State& state)
{
    peakMemory(state, true);
}

} // namespace

BENCHMARK(BM_WindowPeakMemory)->Arg(36500)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowAllPeakMemory)->Arg(36500)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartFirstPaint)->Arg(1)->Arg(10)->Arg(3650)->Arg(36500)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartZoomRepaint)->Arg(1)->Arg(36500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartAllRepaint)->Arg(1)->Arg(36500)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartAllZoomRepaint)->Arg(1)->Arg(36500)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndParse)->Arg(1)->Arg(1000000)->Unit(benchmark::kMillisecond);
// Ten records already fill the table's rows in view and put dots across the chart.
BENCHMARK(BM_WindowFirstPaint)->Arg(1)->Arg(10)->Arg(3650)->Arg(36500)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFirstPaintAim)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowWholeLog)->Arg(36500)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowZoomRepaint)->Arg(1)->Arg(36500)->Unit(benchmark::kMillisecond);
// 0: one record, 1: one line of 50 MiB.
BENCHMARK(BM_WindowOpenAndClose)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLongLine)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The chart reads the user's settings as it opens: the same empty ones
    // for every run, never the user's.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--peak-of") == 0)
        return openWholeAndQuit(QFile::decodeName(argv[2]), QByteArray(argv[3]).toLongLong());
    if (argc == 4 && qstrcmp(argv[1], "--peak-all-of") == 0)
        return openWholeShowAllAndQuit(QFile::decodeName(argv[2]), QByteArray(argv[3]).toLongLong());
    {
        // Fonts, styles and the plot's first layout are loaded once per process:
        // not the cost of any one log.
        HistoryWindow warmUp(BenchLogs::logOf(1, true));
        warmUp.show();
        QCoreApplication::processEvents();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
