// The history chart on logs of growing length: from constructing the chart to
// its first paint, and the repaint after a wheel zoom, each beside the same on
// a one-record log in the same run. Runs in one process on the offscreen
// platform unless QT_QPA_PLATFORM says otherwise.
#include "HistoryChart.h"

#include <QApplication>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <map>

namespace {

// count daily records from 1990 on, the weight wandering between 58 and 63 kg.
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
        points.append({first.addDays(i), QTime(7, 5), 58 + double((i * 7919) % 50) / 10, 170, i});
    return made.emplace(count, std::move(points)).first->second;
}

// Notes the first paint of a widget.
class PaintSeen : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

void BM_ChartFirstPaint(benchmark::State& state)
{
    const QList<WeightPoint>& points = pointsOf(state.range(0));
    for (auto _ : state) {
        HistoryChart chart;
        PaintSeen seen;
        chart.chart()->installEventFilter(&seen);
        chart.resize(900, 500);
        chart.setPoints(points);
        chart.show();
        while (!seen.painted)
            QCoreApplication::processEvents();
        state.PauseTiming();
        chart.hide();
        state.ResumeTiming();
    }
    state.counters["records"] = double(state.range(0));
}

// A wheel step in, then one out, each repainted at once: the range stays put
// across iterations.
void BM_ChartZoomRepaint(benchmark::State& state)
{
    HistoryChart chart;
    chart.resize(900, 500);
    chart.setPoints(pointsOf(state.range(0)));
    chart.show();
    QCoreApplication::processEvents();
    WeightChart* plot = chart.chart();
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

} // namespace

BENCHMARK(BM_ChartFirstPaint)->Arg(1)->Arg(3650)->Arg(36500)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartZoomRepaint)->Arg(1)->Arg(36500)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    {
        // Fonts, styles and the plot's first layout are loaded once per process:
        // not the cost of any one log.
        HistoryChart warmUp;
        warmUp.setPoints(pointsOf(1));
        warmUp.show();
        QCoreApplication::processEvents();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
