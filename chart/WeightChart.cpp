#include "WeightChart.h"

#include "BmiBands.h"
#include "Bmi.h"
#include "ChartLegendItem.h"
#include "Clock.h"
#include "DateTicker.h"
#include "DotGraph.h"
#include "TrendGraph.h"
#include "WeightChartExtremes.h"
#include "TrendSummary.h"
#include "WeightTicker.h"

#include <QApplication>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double kDay = 86400;
constexpr double kFarKg = 10000; // beyond any weight: the open ends of the outer bands
constexpr double kLongestBeyondLog = 1.1; // the window spans at most the log and a twentieth each side
const qint64 kEpochDay = QDate(1970, 1, 1).toJulianDay();

const QString kWeightName = QStringLiteral("体重");
const QString kTrendName = QStringLiteral("移動平均");
const QString kTrendTip = QStringLiteral("日々の体重をならした値です。毎日、その日の体重との差の10分の1だけ近づきます。");
const QString kStandardName = QStringLiteral("標準体重");
const QString kGoalName = QStringLiteral("目標体重");
// %1 the days without a record.
const QString kGapText = QStringLiteral("記録なし\u3000%1日間");
constexpr double kSmallestPointSize = 9; // the chart's text, however small the window's

// Widths in pixels of the plot, so that a screen of two device pixels to a
// pixel and a picture saved at twice the size show the same lines.
QPen linePen(const QColor& color, double width, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(color, width, style);
    pen.setCosmetic(false);
    return pen;
}

// A horizontal line across the whole width at kg; the legend names it.
QCPItemStraightLine* levelLine(QCustomPlot* plot, double kg)
{
    auto* line = new QCPItemStraightLine(plot);
    line->setLayer(QStringLiteral("lines"));
    line->point1->setCoords(0, kg);
    line->point2->setCoords(1, kg);
    return line;
}

// The ring around the selected row's dot and the window's colours belong on
// screen only: pages and files show the records on white, not what was last
// clicked.
class MarkHidden
{
public:
    explicit MarkHidden(QCPGraph* mark)
        : m_mark(mark)
    {
        m_mark->setVisible(false);
    }
    ~MarkHidden() { m_mark->setVisible(true); }
    MarkHidden(const MarkHidden&) = delete;
    MarkHidden& operator=(const MarkHidden&) = delete;

private:
    QCPGraph* m_mark;
};

} // namespace

WeightChart::WeightChart(QWidget* parent)
    : QCustomPlot(parent)
{
    setAccessibleName(QStringLiteral("体重のグラフ"));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(320, 200);
    setPlottingHints(QCP::phFastPolylines | QCP::phCacheLabels);
    setNoAntialiasingOnDrag(true);
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    axisRect()->setRangeZoom(Qt::Horizontal);
    axisRect()->setRangeDrag(Qt::Horizontal);
    addLayer(QStringLiteral("bands"), layer(QStringLiteral("grid")), QCustomPlot::limBelow);
    addLayer(QStringLiteral("lines"), layer(QStringLiteral("main")), QCustomPlot::limBelow);

    xAxis->setTicker(QSharedPointer<DateTicker>::create(xAxis));
    yAxis->setTicker(QSharedPointer<WeightTicker>::create(yAxis));
    yAxis->setLabel(QStringLiteral("kg"));

    // The legend has entries of its own, in a row above the plot, where it
    // covers no record.
    setAutoAddPlottableToLegend(false);
    axisRect()->insetLayout()->take(legend);
    plotLayout()->insertRow(0);
    plotLayout()->addElement(0, 0, legend);
    plotLayout()->setRowStretchFactor(0, 0.001);
    legend->setVisible(true);
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    legend->setBrush(Qt::NoBrush);
    legend->setBorderPen(Qt::NoPen);
    legend->setSelectableParts(QCPLegend::spNone);
    legend->setColumnSpacing(14);
    legend->setRowSpacing(0);
    legend->setMargins(QMargins(4, 2, 4, 0));

    m_dots = new DotGraph(xAxis, yAxis);
    m_trendLine = new TrendGraph(xAxis, yAxis);
    m_mark = addGraph();
    m_mark->setLineStyle(QCPGraph::lsNone);
    m_dots->setCounter([this](const QCPRange& keys) {
        return firstIndexBeyond(keys.upper, false) - firstIndexBeyond(keys.lower, true);
    });
    m_dots->setBeforeDraw([this] { thinForDrawing(); });
    m_trendLine->setBeforeDraw([this] { thinForDrawing(); });

    connect(xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, &WeightChart::onAxisRangeChanged);
    connect(this, &QCustomPlot::beforeReplot, this, &WeightChart::beforeEachReplot);
    connect(this, &QCustomPlot::mousePress, this, &WeightChart::onMousePress);
    connect(this, &QCustomPlot::mouseMove, this, &WeightChart::onMouseMove);
    connect(this, &QCustomPlot::mouseRelease, this, &WeightChart::onMouseRelease);
    applyColors(ChartColors::of(palette()));
    applyFont();
    setTrend(WeightTrend());
}

void WeightChart::applyFont()
{
    // The window's font, so that the chart's text is the size of the text
    // beside it; never below a size that still reads.
    QFont font = this->font();
    // A font given in pixels has no point size of its own: the one it comes out at.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
    if (points < kSmallestPointSize)
        font.setPointSizeF(kSmallestPointSize);
    for (QCPAxis* axis : {xAxis, yAxis}) {
        axis->setTickLabelFont(font);
        axis->setLabelFont(font);
    }
    legend->setFont(font);
    // The date under the last tick is centred on it, half of it beyond the
    // plot's end: room for it there, so it is never left out and the newest
    // year is always written.
    const QFontMetricsF metrics(font);
    const double halfDate = std::max(metrics.horizontalAdvance(QStringLiteral("12月31日")),
                                     metrics.horizontalAdvance(QStringLiteral("2000年"))) / 2;
    axisRect()->setMinimumMargins(QMargins(0, 0, int(std::ceil(halfDate)) + 1, 0));
    m_legendKey.clear();
    updateLegend();
}

double WeightChart::keyOf(QDate date, QTime time)
{
    const double seconds = time.isValid() ? time.msecsSinceStartOfDay() / 1000.0 : 0;
    return double(date.toJulianDay() - kEpochDay) * kDay + seconds;
}

double WeightChart::keyOfPoint(qsizetype index) const
{
    return keyOf(m_trend.dateAt(index), m_trend.timeAt(index));
}

qsizetype WeightChart::firstIndexBeyond(double key, bool atKey) const
{
    // The points are in date and time order, so their keys are too.
    qsizetype low = 0;
    qsizetype high = m_trend.pointCount();
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        const double k = keyOfPoint(middle);
        if (atKey ? k < key : k <= key)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

template<class Take>
void WeightChart::forEachLinePoint(qsizetype firstDay, qsizetype lastDay, Take&& take) const
{
    // The trends a stretch of days at a time: a long log's all at once would
    // be 8 bytes a day more, only to be read once.
    constexpr qsizetype kDaysAtOnce = 4096;
    bool any = false;
    double lastKey = 0;
    for (qsizetype from = firstDay; from <= lastDay; from += kDaysAtOnce) {
        const qsizetype end = std::min(lastDay + 1, from + kDaysAtOnce);
        const QList<double> trends = m_trend.trendsOfDays(from, end);
        for (qsizetype d = from; d < end; ++d) {
            // No line across a gap: nothing was measured there, and the trend
            // after it restarts from the first new record.
            if (m_trend.afterGap(d) && any && !take((lastKey + keyOfPoint(m_trend.firstPointOf(d))) / 2, qQNaN()))
                return;
            // Drawn at the day's last record, where the day's weight has been taken in.
            lastKey = keyOfPoint(m_trend.firstPointOf(d + 1) - 1);
            any = true;
            if (!take(lastKey, trends[d - from]))
                return;
        }
    }
}

QVector<QCPGraphData> WeightChart::dotsOf(qsizetype from, qsizetype to) const
{
    QVector<QCPGraphData> dots;
    dots.reserve(to - from);
    for (qsizetype i = from; i < to; ++i)
        dots.append({keyOfPoint(i), m_trend.weightAt(i)});
    return dots;
}

void WeightChart::fillShown()
{
    // What the axis shows and as much again on either side, so that a drag
    // or a wheel step is drawn from what is held; after a zoom in, less.
    const QCPRange axis = xAxis->range();
    if (m_filled.size() > 0 && m_filled.contains(axis.lower) && m_filled.contains(axis.upper)
        && m_filled.size() <= 4 * axis.size())
        return;
    m_filled = QCPRange(axis.lower - axis.size(), axis.upper + axis.size());
    const qsizetype count = m_trend.pointCount();
    // Far more records in view than pixel columns: what is drawn of them is
    // worked out before each drawing (see thinForDrawing()).
    const qsizetype inView = firstIndexBeyond(axis.upper, false) - firstIndexBeyond(axis.lower, true);
    m_thinned = inView >= m_thinnedFrom && double(inView) > m_thinnedAbove * std::max(1.0, axisPixels());
    m_thinnedFor = {};
    m_dots->setAdaptiveSampling(true);
    if (m_thinned) {
        m_dots->data()->clear();
        m_trendLine->data()->clear();
        return;
    }
    // One more each side: the trend's line runs on to the edge of the plot.
    const qsizetype from = std::max<qsizetype>(0, firstIndexBeyond(m_filled.lower, true) - 1);
    const qsizetype to = std::min(count, firstIndexBeyond(m_filled.upper, false) + 1);
    m_dots->data()->set(dotsOf(from, to), true);

    // The days of those records, and the one either side of them.
    QVector<QCPGraphData> line;
    if (from < to) {
        const qsizetype firstDay = std::max<qsizetype>(0, m_trend.dayOfPoint(from) - 1);
        const qsizetype lastDay = std::min(m_trend.dayCount() - 1, m_trend.dayOfPoint(to - 1) + 1);
        line.reserve(lastDay - firstDay + 1);
        forEachLinePoint(firstDay, lastDay, [&](double key, double kg) {
            line.append({key, kg});
            return true;
        });
    }
    m_trendLine->data()->set(line, true);
}

void WeightChart::setThinnedAbove(double recordsPerColumn, qsizetype fromRecords)
{
    m_thinnedAbove = recordsPerColumn;
    m_thinnedFrom = fromRecords;
    m_filled = QCPRange();
    fitValueRange();
    replot(rpQueuedReplot);
}

void WeightChart::thinForDrawing()
{
    if (!m_thinned)
        return;
    // The sampling goes by the pixels under the records: a range or a size
    // of the plot of its own (a page, a file) takes its own.
    const std::tuple<QCPRange, QCPRange, QRect> now(xAxis->range(), yAxis->range(), axisRect()->rect());
    if (now == m_thinnedFor)
        return;
    m_thinnedFor = now;
    thinDots(xAxis->range());
    thinTrendLine(xAxis->range());
}

double WeightChart::columnStartOf(double key) const
{
    // As the plot's sampling parts keys into columns: from the pixel under
    // the first key of each, one pixel on.
    return xAxis->pixelToCoord(int(xAxis->coordToPixel(key)));
}

double WeightChart::columnWidthFrom(double start) const
{
    return std::abs(start - xAxis->pixelToCoord(xAxis->coordToPixel(start) + 1));
}

void WeightChart::thinDots(const QCPRange& keys)
{
    // The records the plot would look at: those in view and the one beyond
    // either end. The sampling of dots picks among the records of a pixel
    // column by their count and place in it, which a copy of fewer would
    // change: it is asked for what it draws of them all, and that is held
    // and drawn as it is.
    const qsizetype from = std::max<qsizetype>(0, firstIndexBeyond(keys.lower, true) - 1);
    const qsizetype to = std::min(m_trend.pointCount(), firstIndexBeyond(keys.upper, false) + 1);
    m_dots->setAdaptiveSampling(true);
    const auto sampled = [&](const QVector<QCPGraphData>& dots) {
        m_dots->data()->set(dots, true);
        return m_dots->drawnDots();
    };
    // It is asked a part of whole columns at a time, so that no copy of them
    // all is made. A part samples as the whole would while it parts its
    // records into the same columns and holds two records a pixel or more,
    // as the whole must for the plot to sample it at all. Its columns are
    // one pixel wide from its own first, which the last bits of a wide view's
    // keys may tell apart from the whole's: each column's end is tried with
    // both, and where they differ the whole is asked at once.
    const auto samples = [&](const QVector<QCPGraphData>& dots) {
        const double span = std::abs(xAxis->coordToPixel(dots.constFirst().key) - xAxis->coordToPixel(dots.constLast().key));
        return double(dots.size()) >= 2 * span + 4;
    };
    constexpr qsizetype kPart = 1 << 14;
    QVector<QCPGraphData> drawn;
    bool inParts = to - from > 2 * kPart;
    if (inParts) {
        const double width = columnWidthFrom(columnStartOf(keyOfPoint(from)));
        const double span = std::abs(xAxis->coordToPixel(keyOfPoint(from)) - xAxis->coordToPixel(keyOfPoint(to - 1)));
        inParts = double(to - from) >= 2 * span + 4;
        QVector<QCPGraphData> part;
        part.reserve(kPart + kPart / 2);
        for (qsizetype i = from; inParts && i < to;) {
            double start = columnStartOf(keyOfPoint(i));
            const double partWidth = columnWidthFrom(start);
            part.clear();
            for (; i < to; ++i) {
                const double key = keyOfPoint(i);
                const bool next = key >= start + width;
                if (next != (key >= start + partWidth)) {
                    inParts = false;
                    break;
                }
                if (next) {
                    if (part.size() >= kPart && to - i >= kPart)
                        break;
                    start = columnStartOf(key);
                }
                part.append({key, m_trend.weightAt(i)});
            }
            inParts = inParts && samples(part);
            if (inParts)
                drawn += sampled(part);
        }
    }
    if (!inParts)
        drawn = sampled(dotsOf(from, to));
    m_dots->data()->set(drawn, true);
    m_dots->data()->squeeze();
    m_dots->setAdaptiveSampling(false);
}

void WeightChart::thinTrendLine(const QCPRange& keys)
{
    // The points of the line the plot would look at: those in view and the
    // one beyond either end, starting two days before the first in view so
    // that the one before it and a gap's mark between are among them.
    const qsizetype firstInView = firstIndexBeyond(keys.lower, true);
    const qsizetype lastDay = m_trend.dayCount() - 1;
    const qsizetype firstDay =
        std::max<qsizetype>(0, (firstInView < m_trend.pointCount() ? m_trend.dayOfPoint(firstInView) : lastDay) - 2);
    std::optional<QCPGraphData> before;
    // Gives take each point the plot would look at; take(point) returns
    // whether the next is wanted, the one after the view's end is the last.
    const auto inView = [&](const QCPGraphData& p, auto&& take) {
        if (p.key < keys.lower) {
            before = p;
            return true;
        }
        if (before)
            take(*std::exchange(before, std::nullopt));
        take(p);
        return p.key <= keys.upper;
    };

    // The plot's sampling of a line takes its points a pixel column at a
    // time, from the pixel under the first of them to one pixel on, and
    // draws each column's first, lowest, highest and last; a column of one
    // point is drawn as it is. Those four of each column, with every mark of
    // a gap, are drawn alike. Columns are parted further at the ends of the
    // view, so that the weights in it keep their extremes.
    QVector<QCPGraphData> kept;
    qsizetype seen = 0;
    double firstKey = 0;
    double lastKey = 0;
    double start = 0;
    double width = 0;
    // The part of a column so far: its first, lowest, highest and last
    // point, each with its place among those seen.
    struct Kept {
        qsizetype at = -1;
        QCPGraphData point;
    };
    std::array<Kept, 4> column; // first, lowest, highest, last
    int side = 0;
    kept.reserve(qsizetype(4 * std::max(1.0, axisRect()->width() + 2.0)));
    const auto flush = [&] {
        if (column[0].at < 0)
            return;
        std::array<Kept, 4> inOrder = column;
        std::sort(inOrder.begin(), inOrder.end(), [](const Kept& a, const Kept& b) { return a.at < b.at; });
        for (qsizetype i = 0; i < 4; ++i) {
            if (i == 0 || inOrder[i].at != inOrder[i - 1].at)
                kept.append(inOrder[i].point);
        }
        column[0].at = -1;
    };
    // The point at place at among those the plot looks at.
    const auto add = [&](const QCPGraphData& p, qsizetype at) {
        if (at == 0) {
            firstKey = p.key;
            start = columnStartOf(p.key);
            width = columnWidthFrom(start);
        }
        lastKey = p.key;
        const int pSide = p.key < keys.lower ? 0 : p.key > keys.upper ? 2 : 1;
        if (p.key >= start + width && at > 0) {
            flush();
            start = columnStartOf(p.key);
        } else if (pSide != side || qIsNaN(p.value)) {
            flush();
        }
        side = pSide;
        if (qIsNaN(p.value)) {
            kept.append(p);
            return;
        }
        const Kept k{at, p};
        if (column[0].at < 0) {
            column = {k, k, k, k};
            return;
        }
        if (p.value < column[1].point.value)
            column[1] = k;
        else if (p.value > column[2].point.value)
            column[2] = k;
        column[3] = k;
    };
    const auto take = [&](const QCPGraphData& p) { add(p, seen++); };
    const auto keyOfDay = [&](qsizetype day) { return keyOfPoint(m_trend.firstPointOf(day + 1) - 1); };
    QList<double> trends; // those of a stretch of days, from trendsFrom
    qsizetype trendsFrom = 0;
    double dayKey = 0;
    for (qsizetype d = firstDay; d <= lastDay;) {
        if (d > firstDay && m_trend.afterGap(d)
            && !inView(QCPGraphData((dayKey + keyOfPoint(m_trend.firstPointOf(d))) / 2, qQNaN()), take))
            break;
        constexpr qsizetype kStretch = WeightChartExtremes::kStretch;
        // A stretch of days within the column so far, in view: its first,
        // lowest, highest and last day stand for it.
        if (d % kStretch == 0 && d + kStretch - 1 <= lastDay && column[0].at >= 0 && side == 1 && !before) {
            const WeightChartExtremes::Stretch& stretch = m_extremes.daysFrom(d);
            const double endKey = keyOfDay(d + kStretch - 1);
            if (!stretch.gap && keyOfDay(d) >= keys.lower && endKey <= keys.upper && endKey < start + width) {
                std::array<std::pair<qsizetype, double>, 4> days = {
                    {{d, stretch.first}, {stretch.lowAt, stretch.low}, {stretch.highAt, stretch.high},
                     {d + kStretch - 1, stretch.last}}};
                std::sort(days.begin(), days.end(),
                          [](const auto& a, const auto& b) { return a.first < b.first; });
                for (qsizetype i = 0; i < 4; ++i) {
                    if (i == 0 || days[i].first != days[i - 1].first)
                        add(QCPGraphData(keyOfDay(days[i].first), days[i].second), seen + days[i].first - d);
                }
                seen += kStretch;
                dayKey = endKey;
                d += kStretch;
                continue;
            }
        }
        if (d < trendsFrom || d >= trendsFrom + trends.size()) {
            trendsFrom = d;
            trends = m_trend.trendsOfDays(d, std::min(lastDay + 1, (d / kStretch + 1) * kStretch));
        }
        dayKey = keyOfDay(d);
        if (!inView(QCPGraphData(dayKey, trends[d - trendsFrom]), take))
            break;
        ++d;
    }
    if (before && seen == 0)
        take(*before);
    flush();

    // The plot samples only where it finds two points or more a pixel on
    // average: unless both all of them and those kept are well above that,
    // it draws them all, and is given them all.
    const double span = std::abs(xAxis->coordToPixel(firstKey) - xAxis->coordToPixel(lastKey));
    const double sampledFrom = 2 * span + 2;
    if (double(seen) < sampledFrom + 2 || double(kept.size()) < sampledFrom + 2) {
        kept.clear();
        kept.reserve(seen);
        before.reset();
        const auto keep = [&](const QCPGraphData& p) { kept.append(p); };
        forEachLinePoint(firstDay, lastDay, [&](double key, double kg) { return inView(QCPGraphData(key, kg), keep); });
        if (before && kept.isEmpty())
            kept.append(*before);
    }
    m_trendLine->data()->set(kept, true);
}

void WeightChart::setTrend(WeightTrend trend)
{
    m_trend = std::move(trend);
    m_extremes.reset(&m_trend);
    // Filled again for the window the new records are shown in.
    m_filled = QCPRange();
    m_dots->data()->clear();
    m_trendLine->data()->clear();
    m_mark->data()->clear();
    m_markedRow = -1;
    drawBands();
    showRange(m_range);
    // The axis fits itself when the range moves; new weights in the same range
    // (a correction, a deletion) would otherwise be drawn off its edge.
    fitValueRange();
}

void WeightChart::updateTrend(WeightTrend trend)
{
    const QCPRange shown = m_window;
    const bool active = m_rangeActive;
    const qsizetype marked = m_markedRow;
    setTrend(std::move(trend));
    // The whole log: a view of all of it takes in what came.
    if (!(active && m_range == Range::All)) {
        applyWindow(limited(shown), false);
        m_rangeActive = active;
        emit activeRangeChanged();
    }
    if (marked >= 0)
        markRow(marked);
}

void WeightChart::setGoal(std::optional<double> kg)
{
    m_goalKg = kg;
    drawGoal();
    fitValueRange();
    replot(rpQueuedReplot);
}

void WeightChart::drawBands()
{
    for (QCPItemRect* item : std::as_const(m_bands))
        removeItem(item);
    m_bands.clear();
    m_bandNames.clear();
    m_bandBounds.clear();
    if (m_standardLine)
        removeItem(m_standardLine);
    m_standardLine = nullptr;
    const double height = m_trend.latestHeightCm();
    const QList<BmiBand> bands = BmiBandsForHeight(height);
    for (qsizetype i = 0; i < bands.size(); ++i) {
        auto* rect = new QCPItemRect(this);
        rect->setLayer(QStringLiteral("bands"));
        rect->setPen(Qt::NoPen);
        rect->setBrush(m_colors.bands[size_t(i)]);
        for (QCPItemPosition* corner : {rect->topLeft, rect->bottomRight}) {
            corner->setTypeX(QCPItemPosition::ptAxisRectRatio);
            corner->setTypeY(QCPItemPosition::ptPlotCoords);
        }
        const double upper = std::isinf(bands[i].upperKg) ? kFarKg : bands[i].upperKg;
        const double lower = i == 0 ? -kFarKg : bands[i].lowerKg;
        rect->topLeft->setCoords(0, upper);
        rect->bottomRight->setCoords(1, lower);
        m_bands << rect;
        m_bandNames << bands[i].name;
        m_bandBounds << std::pair(lower, upper);
    }
    if (!bands.isEmpty()) {
        m_standardLine = levelLine(this, StandardWeightKg(height));
        m_standardLine->setPen(linePen(m_colors.standardWeight, 1, Qt::DashLine));
    }
    m_legendKey.clear();
}

void WeightChart::drawGoal()
{
    if (m_goalLine)
        removeItem(m_goalLine);
    m_goalLine = nullptr;
    if (m_goalKg) {
        m_goalLine = levelLine(this, *m_goalKg);
        m_goalLine->setPen(linePen(m_colors.goal, 1.5, Qt::DashDotLine));
    }
    m_legendKey.clear();
    updateLegend();
}

void WeightChart::applyColors(const ChartColors& colors)
{
    m_colors = colors;
    setBackground(QBrush(colors.background));
    for (QCPAxis* axis : {xAxis, yAxis, xAxis2, yAxis2}) {
        axis->setBasePen(QPen(colors.text, 1));
        axis->setTickPen(QPen(colors.text, 1));
        axis->setSubTickPen(QPen(colors.text, 1));
        axis->setTickLabelColor(colors.text);
        axis->setLabelColor(colors.text);
        axis->grid()->setPen(linePen(colors.grid, 1, Qt::DotLine));
        axis->grid()->setZeroLinePen(Qt::NoPen);
    }
    m_dots->setColor(colors.dots);
    m_trendLine->setColor(colors.trend);
    m_mark->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, linePen(colors.ring, 2), Qt::NoBrush, 12));
    for (qsizetype i = 0; i < m_bands.size(); ++i)
        m_bands[i]->setBrush(colors.bands[size_t(i)]);
    if (m_standardLine)
        m_standardLine->setPen(linePen(colors.standardWeight, 1, Qt::DashLine));
    if (m_goalLine)
        m_goalLine->setPen(linePen(colors.goal, 1.5, Qt::DashDotLine));
    legend->setTextColor(colors.text);
    m_legendKey.clear();
    updateLegend();
}

void WeightChart::updateLegend()
{
    // The classes whose band is in view, lowest first.
    const QCPRange values = yAxis->range();
    QList<qsizetype> inView;
    for (qsizetype i = 0; i < m_bandBounds.size(); ++i) {
        if (m_bandBounds[i].second > values.lower && m_bandBounds[i].first < values.upper)
            inView << i;
    }
    QString key;
    for (const qsizetype i : inView)
        key += QString::number(i) + u',';
    if (m_standardLine)
        key += u's';
    if (m_goalKg)
        key += QString::number(*m_goalKg);
    if (key == m_legendKey && !m_legendKey.isEmpty())
        return;
    m_legendKey = key.isEmpty() ? QStringLiteral("-") : key;

    legend->clearItems();
    auto add = [this](ChartLegendItem::Mark mark, const QColor& color, const QString& text) {
        legend->addItem(new ChartLegendItem(legend, mark, color, text));
    };
    add(ChartLegendItem::Mark::Dot, m_colors.dots, kWeightName);
    add(ChartLegendItem::Mark::Line, m_colors.trend, kTrendName);
    if (m_standardLine) {
        add(ChartLegendItem::Mark::Dashed, m_colors.standardWeight,
            kStandardName + u' ' + TrendSummary::kg(m_standardLine->point1->value()));
    }
    if (m_goalKg)
        add(ChartLegendItem::Mark::DashDotted, m_colors.goal, kGoalName + u' ' + TrendSummary::kg(*m_goalKg));
    for (const qsizetype i : inView)
        add(ChartLegendItem::Mark::Band, m_colors.bands[size_t(i)], m_bandNames[i]);
    wrapLegend();
}

void WeightChart::wrapLegend()
{
    // As many entries to a row as the width holds, the rest on rows below.
    const int available = viewport().width() - legend->margins().left() - legend->margins().right();
    if (available == m_legendWrappedAt.first && m_legendKey == m_legendWrappedAt.second)
        return;
    m_legendWrappedAt = {available, m_legendKey};
    QList<int> widths;
    for (int i = 0; i < legend->itemCount(); ++i) {
        // A grid's cells after the last entry are empty.
        if (const QCPAbstractLegendItem* item = legend->item(i))
            widths << item->minimumOuterSizeHint().width();
    }
    int columns = std::max(1, int(widths.size()));
    for (; columns > 1; --columns) {
        QList<int> columnWidths(columns, 0);
        for (qsizetype i = 0; i < widths.size(); ++i)
            columnWidths[i % columns] = std::max(columnWidths[i % columns], widths[i]);
        int total = legend->columnSpacing() * (columns - 1);
        for (const int w : columnWidths)
            total += w;
        if (total <= available)
            break;
    }
    if (legend->wrap() != columns || legend->columnCount() != std::min(columns, int(widths.size()))) {
        legend->setWrap(columns);
        legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, true);
    }
}

QDate WeightChart::lastDate() const
{
    return m_trend.isEmpty() ? Clock::now().date() : m_trend.days().constLast().date;
}

QCPRange WeightChart::recordsSpan() const
{
    if (m_trend.isEmpty())
        return {keyOf(lastDate()), keyOf(lastDate().addDays(1))};
    return {keyOf(m_trend.days().constFirst().date), keyOf(lastDate().addDays(1))};
}

QCPRange WeightChart::limited(const QCPRange& window) const
{
    const QCPRange records = recordsSpan();
    const double shortest = kShortestDays * kDay;
    const double longest = std::max(shortest, records.size() * kLongestBeyondLog);
    const double size = std::isfinite(window.size()) ? std::clamp(window.size(), shortest, longest) : longest;
    const double centre = std::isfinite(window.center()) ? window.center() : records.center();
    // On the records: within them when shorter, around them when longer.
    const double low = std::min(records.lower, records.upper - size);
    const double high = std::max(records.lower, records.upper - size);
    const double lower = std::clamp(centre - size / 2, low, high);
    return {lower, lower + size};
}

double WeightChart::axisPixels() const
{
    // The axis's width as last laid out, from the widget's own width: a
    // resize is taken in before the layout that follows it.
    const QMargins margins = axisRect()->margins();
    return viewport().width() - margins.left() - margins.right();
}

double WeightChart::edgeRoom(double windowSize) const
{
    const double pixels = axisPixels();
    return pixels > 4 * kEdgeRoom ? windowSize * kEdgeRoom / (pixels - 2 * kEdgeRoom) : 0;
}

void WeightChart::applyWindow(const QCPRange& window, bool zoomed)
{
    m_window = window;
    const double room = edgeRoom(window.size());
    m_applying = true;
    xAxis->setRange(window.lower - room, window.upper + room);
    m_applying = false;
    fitValueRange();
    if (zoomed && m_rangeActive) {
        m_rangeActive = false;
        emit activeRangeChanged();
    }
    emit windowChanged();
    replot(rpQueuedReplot);
}

void WeightChart::onAxisRangeChanged(const QCPRange& range)
{
    if (m_applying)
        return;
    // The wheel or a drag moved the axis: what the user looks at is that
    // without the room at its ends, kept within the limits.
    const double pixels = axisPixels();
    const double room = pixels > 4 * kEdgeRoom ? range.size() * kEdgeRoom / pixels : 0;
    const QCPRange window = limited(QCPRange(range.lower + room, range.upper - room));
    applyWindow(window, std::abs(window.size() - m_window.size()) > 1);
}

void WeightChart::beforeEachReplot()
{
    // After a resize the room at the ends takes its pixels again.
    const double room = edgeRoom(m_window.size());
    const QCPRange shown = xAxis->range();
    if (std::abs(shown.lower - (m_window.lower - room)) > 1 || std::abs(shown.upper - (m_window.upper + room)) > 1) {
        m_applying = true;
        xAxis->setRange(m_window.lower - room, m_window.upper + room);
        m_applying = false;
        fitValueRange();
    }
    wrapLegend();
}

void WeightChart::showRange(Range range)
{
    m_range = range;
    const QCPRange records = recordsSpan();
    const QDate end = lastDate().addDays(1);
    QDate start;
    switch (range) {
    case Range::Month: start = end.addMonths(-1); break;
    case Range::Quarter: start = end.addMonths(-3); break;
    case Range::Year: start = end.addYears(-1); break;
    case Range::All: break;
    }
    // A log shorter than the range fills the window.
    const double lower = start.isValid() ? std::max(keyOf(start), records.lower) : records.lower;
    m_rangeActive = true;
    applyWindow(limited(QCPRange(lower, records.upper)), false);
    emit activeRangeChanged();
}

std::optional<WeightChart::Range> WeightChart::activeRange() const
{
    return m_rangeActive ? std::optional<Range>(m_range) : std::nullopt;
}

void WeightChart::setWindow(const QCPRange& window)
{
    const QCPRange within = limited(window);
    applyWindow(within, std::abs(within.size() - m_window.size()) > 1);
}

QDate WeightChart::firstShownDate() const
{
    return QDate::fromJulianDay(kEpochDay + qint64(std::floor(m_window.lower / kDay)));
}

QDate WeightChart::lastShownDate() const
{
    // The window ends at midnight after its last day.
    return QDate::fromJulianDay(kEpochDay + qint64(std::ceil(m_window.upper / kDay)) - 1);
}

void WeightChart::fitValueRange()
{
    fillShown();
    const QCPRange keys = xAxis->range();
    bool found = false;
    QCPRange values;
    bool foundTrend = false;
    QCPRange trendValues;
    if (m_thinned) {
        // The graphs hold what is drawn at the scale they were last drawn
        // at: the weights in view from the records themselves.
        const qsizetype from = firstIndexBeyond(keys.lower, true);
        const qsizetype to = firstIndexBeyond(keys.upper, false);
        if (const std::optional<QCPRange> weights = m_extremes.weightsOf(from, to)) {
            values = *weights;
            found = true;
        }
        if (from < to) {
            // The days whose point of the line, at their last record, is in view.
            const qsizetype firstDay = m_trend.dayOfPoint(from);
            qsizetype lastDay = m_trend.dayOfPoint(to - 1);
            if (keyOfPoint(m_trend.firstPointOf(lastDay + 1) - 1) > keys.upper)
                --lastDay;
            if (const std::optional<QCPRange> trends = m_extremes.trendsOf(firstDay, lastDay + 1)) {
                trendValues = *trends;
                foundTrend = true;
            }
        }
    } else {
        values = m_dots->getValueRange(found, QCP::sdBoth, keys);
        trendValues = m_trendLine->getValueRange(foundTrend, QCP::sdBoth, keys);
    }
    if (foundTrend) {
        values = found ? QCPRange(qMin(values.lower, trendValues.lower), qMax(values.upper, trendValues.upper))
                       : trendValues;
        found = true;
    }
    if (!found) {
        // Nothing in view: keep the weights where they were, or a plain default.
        if (m_trend.isEmpty())
            yAxis->setRange(40, 80);
        updateLegend();
        return;
    }
    if (m_goalKg)
        values.expand(*m_goalKg);
    const double pad = qMax(0.5, values.size() * 0.08);
    yAxis->setRange(values.lower - pad, values.upper + pad);
    updateLegend();
}

qsizetype WeightChart::pointAt(const QPointF& pos) const
{
    // From the records themselves: the graphs may hold only the dots drawn.
    const double low = xAxis->pixelToCoord(pos.x() - kPickRadius);
    const double high = xAxis->pixelToCoord(pos.x() + kPickRadius);
    qsizetype best = -1;
    double bestDistance = kPickRadius * kPickRadius;
    const qsizetype end = firstIndexBeyond(qMax(low, high), false);
    for (qsizetype i = firstIndexBeyond(qMin(low, high), true); i < end; ++i) {
        const QPointF d = pixelOf(i) - pos;
        const double distance = d.x() * d.x() + d.y() * d.y();
        if (distance <= bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

QPointF WeightChart::pixelOf(qsizetype index) const
{
    return {xAxis->coordToPixel(keyOfPoint(index)), yAxis->coordToPixel(m_trend.weightAt(index))};
}

QString WeightChart::describePoint(qsizetype index) const
{
    const WeightPoint p = m_trend.point(index);
    QStringList lines;
    lines << p.date.toString(u"yyyy/MM/dd") + (p.time.isValid() ? p.time.toString(u" HH:mm") : QString());
    lines << QStringLiteral("体重 ") + TrendSummary::kg(p.weightKg);
    if (p.heightCm > 0)
        lines << QStringLiteral("BMI ") + FormatBmi(ComputeBmi(float(p.weightKg), float(p.heightCm)));
    lines << kTrendName + u' ' + TrendSummary::kg(m_trend.trendAtPoint(index));
    return lines.join(QLatin1Char('\n'));
}

QString WeightChart::hoverTextAt(const QPointF& pos) const
{
    const qsizetype index = pointAt(pos);
    if (index >= 0)
        return describePoint(index);
    for (int i = 0; i < legend->itemCount(); ++i) {
        const auto* item = dynamic_cast<const ChartLegendItem*>(legend->item(i));
        if (item && item->text() == kTrendName && item->outerRect().contains(pos.toPoint()))
            return kTrendTip;
    }
    if (!axisRect()->rect().contains(pos.toPoint()))
        return QString();
    const double key = xAxis->pixelToCoord(pos.x());
    const QDate date = QDate::fromJulianDay(kEpochDay + qint64(std::floor(key / kDay)));
    if (const std::optional<WeightTrend::Gap> gap = m_trend.gapAt(date))
        return kGapText.arg(gap->days());
    return QString();
}

QStringList WeightChart::legendTexts() const
{
    QStringList texts;
    for (int i = 0; i < legend->itemCount(); ++i) {
        if (const auto* item = dynamic_cast<const ChartLegendItem*>(legend->item(i)))
            texts << item->text();
    }
    return texts;
}

void WeightChart::onMousePress(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    m_pressPos = event->position().toPoint();
}

void WeightChart::onMouseMove(QMouseEvent* event)
{
    if (event->buttons() != Qt::NoButton)
        return;
    const QString text = hoverTextAt(event->position());
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), text, this);
}

void WeightChart::onMouseRelease(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       (event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance();
    m_pressed = false;
    if (!click)
        return;
    const qsizetype index = pointAt(event->position());
    if (index < 0)
        return;
    markIndex(index);
    emit pointClicked(m_trend.rowAt(index));
}

void WeightChart::markRow(qsizetype row)
{
    if (row == m_markedRow)
        return;
    if (const qsizetype i = m_trend.indexOfRow(row); i >= 0) {
        markIndex(i);
        // Into view, keeping the span the user chose: centred, or as near
        // the middle as the records let it be.
        const double key = keyOfPoint(i);
        if (!m_window.contains(key))
            setWindow(QCPRange(key - m_window.size() / 2, key + m_window.size() / 2));
        replot(rpQueuedReplot);
        return;
    }
    m_mark->data()->clear();
    m_markedRow = -1;
    replot(rpQueuedReplot);
}

void WeightChart::markIndex(qsizetype index)
{
    m_mark->data()->set({QCPGraphData(keyOfPoint(index), m_trend.weightAt(index))}, true);
    m_markedRow = m_trend.rowAt(index);
    replot(rpQueuedReplot);
}

void WeightChart::keyPressEvent(QKeyEvent* event)
{
    // The keyboard's way to what the wheel and dragging do.
    const QCPRange w = m_window;
    switch (event->key()) {
    case Qt::Key_Left: setWindow(QCPRange(w.lower - w.size() / 4, w.upper - w.size() / 4)); break;
    case Qt::Key_Right: setWindow(QCPRange(w.lower + w.size() / 4, w.upper + w.size() / 4)); break;
    case Qt::Key_Plus:
    case Qt::Key_Equal: setWindow(QCPRange(w.center() - w.size() * 0.4, w.center() + w.size() * 0.4)); break;
    case Qt::Key_Minus: setWindow(QCPRange(w.center() - w.size() * 0.625, w.center() + w.size() * 0.625)); break;
    default: QCustomPlot::keyPressEvent(event); return;
    }
}

void WeightChart::paintEvent(QPaintEvent* event)
{
    QCustomPlot::paintEvent(event);
    if (!hasFocus())
        return;
    // The keys that zoom and pan act only here: show it with a frame in the
    // colour the other controls show focus in, leaving the plot's colours as
    // they are. Only on screen, never in a saved picture.
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

void WeightChart::focusInEvent(QFocusEvent* event)
{
    QCustomPlot::focusInEvent(event);
    update();
}

void WeightChart::focusOutEvent(QFocusEvent* event)
{
    QCustomPlot::focusOutEvent(event);
    update();
}

void WeightChart::changeEvent(QEvent* event)
{
    QCustomPlot::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        applyColors(ChartColors::of(palette()));
        replot(rpQueuedReplot);
    } else if (event->type() == QEvent::FontChange) {
        applyFont();
        replot(rpQueuedReplot);
    }
}

void WeightChart::drawOn(QCPPainter* painter, int width, int height)
{
    const MarkHidden unmarked(m_mark);
    const ChartColors screen = m_colors;
    applyColors(ChartColors::paper());
    toPainter(painter, width, height);
    applyColors(screen);
    // Drawing at the page's size moved the layout: put it back on screen.
    replot(rpQueuedReplot);
}
