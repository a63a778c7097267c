/*
 * Draws the records of a WeightTrend with QCustomPlot and turns mouse and key input into pans,
 * zooms and clicks on a row. setTrend() fills the graph of dots in the order of the trend's
 * points, so one index serves both: what pointAt() finds can be handed to describePoint(),
 * pixelOf() or markIndex(). A change of the time axis, from whatever source, reaches
 * fitValueRange() through rangeChanged, which then sets the weight axis. Bands and level lines are
 * plot items, removed and built again when a new trend or goal comes in.
 */
#include "WeightChart.h"

#include "BmiBands.h"
#include "Bmi.h"
#include "Clock.h"
#include "DateTicker.h"
#include "TrendSummary.h"

#include <QApplication>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace {

constexpr double kDay = 86400;
constexpr double kFarKg = 10000; // beyond any weight: the open ends of the outer bands
const qint64 kEpochDay = QDate(1970, 1, 1).toJulianDay();

// One colour per band, lowest first; drawBands() takes them by the band's index, so a further band
// needs a further colour here.
const QColor kBandColors[] = {
    QColor(120, 170, 230, 45), QColor(120, 200, 120, 45), QColor(240, 220, 90, 55),
    QColor(245, 170, 80, 55),  QColor(240, 120, 80, 55),  QColor(220, 70, 70, 55),
};

QPen dashedPen(const QColor& color)
{
    QPen pen(color, 1, Qt::DashLine);
    pen.setCosmetic(true);
    return pen;
}

// A horizontal line across the whole width at kg, with its label at the left.
QList<QCPAbstractItem*> levelLine(QCustomPlot* plot, double kg, const QString& label, const QColor& color)
{
    // A straight line item runs on without end through its two points, so the keys 0 and 1 only
    // have to differ; the shared weight makes it level.
    auto* line = new QCPItemStraightLine(plot);
    line->setLayer(QStringLiteral("lines"));
    line->setPen(dashedPen(color));
    line->point1->setCoords(0, kg);
    line->point2->setCoords(1, kg);
    auto* text = new QCPItemText(plot);
    text->setLayer(QStringLiteral("lines"));
    // Across, the label is placed by share of the axis rect, so panning leaves it at the left
    // edge; up and down it follows the weight axis.
    text->position->setTypeX(QCPItemPosition::ptAxisRectRatio);
    text->position->setTypeY(QCPItemPosition::ptPlotCoords);
    text->position->setCoords(0.005, kg);
    text->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
    text->setColor(color);
    text->setText(QStringLiteral("%1 %2").arg(label, TrendSummary::kg(kg)));
    return {line, text};
}

// One dot drawn once with antialiasing: each record then costs a pixmap copy
// instead of an antialiased ellipse, which halves the repaint of a full view.
QPixmap dotPixmap(const QColor& color, qreal ratio)
{
    constexpr int kSize = 5;
    QPixmap pixmap(QSize(kSize, kSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(0.5, 0.5, kSize - 1, kSize - 1));
    return pixmap;
}

// The ring around the selected row's dot belongs on screen only: pages and
// files show the records, not what was last clicked.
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
    // Layers must exist before an item names them. Bands go under the grid so its lines stay
    // visible over them, level lines under the graphs.
    addLayer(QStringLiteral("bands"), layer(QStringLiteral("grid")), QCustomPlot::limBelow);
    addLayer(QStringLiteral("lines"), layer(QStringLiteral("main")), QCustomPlot::limBelow);

    xAxis->setTicker(QSharedPointer<DateTicker>::create());
    yAxis->setLabel(QStringLiteral("kg"));

    // Graphs on one layer are painted in the order they are added: dots, the trend over them, the
    // ring on top.
    m_dots = addGraph();
    m_dots->setLineStyle(QCPGraph::lsNone);
    m_dots->setScatterStyle(QCPScatterStyle(dotPixmap(QColor(70, 110, 170), devicePixelRatioF())));
    m_trendLine = addGraph();
    QPen trendPen(QColor(200, 40, 40), 1);
    trendPen.setCosmetic(true);
    m_trendLine->setPen(trendPen);
    m_mark = addGraph();
    m_mark->setLineStyle(QCPGraph::lsNone);
    m_mark->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(Qt::black, 2), Qt::NoBrush, 12));

    connect(xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, &WeightChart::fitValueRange);
    connect(this, &QCustomPlot::mousePress, this, &WeightChart::onMousePress);
    connect(this, &QCustomPlot::mouseMove, this, &WeightChart::onMouseMove);
    connect(this, &QCustomPlot::mouseRelease, this, &WeightChart::onMouseRelease);
    // An empty trend gives both axes a usable range before the first data arrives: three months up
    // to today, and 40 to 80 kg.
    setTrend(WeightTrend());
}

// A missing or invalid time counts as midnight. 1970-01-02 06:00 gives 1 * 86400 + 21600 = 108000.
double WeightChart::keyOf(QDate date, QTime time)
{
    const double seconds = time.isValid() ? time.msecsSinceStartOfDay() / 1000.0 : 0;
    return double(date.toJulianDay() - kEpochDay) * kDay + seconds;
}

void WeightChart::setTrend(WeightTrend trend)
{
    m_trend = std::move(trend);
    const QList<WeightPoint>& points = m_trend.points();
    QVector<QCPGraphData> dots;
    dots.reserve(points.size());
    for (const WeightPoint& p : points)
        dots.append({keyOf(p.date, p.time), p.weightKg});
    // True promises that the keys already ascend and skips the sort. The search in pointAt() needs
    // that order, and a reordering here would part the dots from the points they stand for.
    m_dots->data()->set(dots, true);
    QVector<QCPGraphData> line;
    line.reserve(m_trend.days().size());
    for (qsizetype d = 0; d < m_trend.days().size(); ++d) {
        // firstPoint of the next day is one past this day's last dot: with days starting at points
        // 0 and 3 of 5, the line passes through the keys of dots 2 and 4. Each day must therefore
        // hold at least one point.
        const WeightTrend::Day& day = m_trend.days()[d];
        // Drawn at the day's last record, where the day's weight has been taken in.
        const qsizetype next = d + 1 < m_trend.days().size() ? m_trend.days()[d + 1].firstPoint : points.size();
        line.append({dots[next - 1].key, day.trendKg});
    }
    m_trendLine->data()->set(line, true);
    // Rows of the former data mean nothing now; with -1 the next markRow() cannot take its row for
    // already marked and return early.
    m_mark->data()->clear();
    m_markedRow = -1;
    drawBands();
    showRange(Range::Quarter);
    // The axis fits itself when the range moves; new weights in the same range
    // (a correction, a deletion) would otherwise be drawn off its edge.
    fitValueRange();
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
    // removeItem() deletes the item, so the list must be emptied before anything uses its pointers
    // again.
    for (QCPAbstractItem* item : std::as_const(m_bandItems))
        removeItem(item);
    m_bandItems.clear();
    const double height = m_trend.latestHeightCm();
    const QList<BmiBand> bands = BmiBandsForHeight(height);
    for (qsizetype i = 0; i < bands.size(); ++i) {
        auto* rect = new QCPItemRect(this);
        rect->setLayer(QStringLiteral("bands"));
        rect->setPen(Qt::NoPen);
        rect->setBrush(kBandColors[i]);
        for (QCPItemPosition* corner : {rect->topLeft, rect->bottomRight}) {
            corner->setTypeX(QCPItemPosition::ptAxisRectRatio);
            corner->setTypeY(QCPItemPosition::ptPlotCoords);
        }
        // An infinite bound has no pixel position, so the top band ends at kFarKg and the lowest
        // starts at -kFarKg, both far outside any weight.
        rect->topLeft->setCoords(0, std::isinf(bands[i].upperKg) ? kFarKg : bands[i].upperKg);
        rect->bottomRight->setCoords(1, i == 0 ? -kFarKg : bands[i].lowerKg);
        // The class's name in its band, at the right end of the bound it starts from.
        auto* name = new QCPItemText(this);
        name->setLayer(QStringLiteral("bands"));
        name->position->setTypeX(QCPItemPosition::ptAxisRectRatio);
        name->position->setTypeY(QCPItemPosition::ptPlotCoords);
        name->position->setCoords(0.995, i == 0 ? bands[i].upperKg : bands[i].lowerKg);
        name->setPositionAlignment(Qt::AlignRight | (i == 0 ? Qt::AlignTop : Qt::AlignBottom));
        name->setColor(QColor(90, 90, 90));
        name->setText(bands[i].name);
        m_bandItems << rect << name;
    }
    if (!bands.isEmpty())
        m_bandItems << levelLine(this, StandardWeightKg(height), QStringLiteral("標準体重"), QColor(40, 130, 60));
}

void WeightChart::drawGoal()
{
    for (QCPAbstractItem* item : std::as_const(m_goalItems))
        removeItem(item);
    m_goalItems.clear();
    if (m_goalKg)
        m_goalItems = levelLine(this, *m_goalKg, QStringLiteral("目標体重"), QColor(170, 60, 170));
}

QDate WeightChart::lastDate() const
{
    return m_trend.isEmpty() ? Clock::now().date() : m_trend.days().constLast().date;
}

// The range runs to the midnight after the last day. With a last record on 2024-05-10, Quarter
// shows 2024-02-11 00:00 up to 2024-05-11 00:00. Moving the axis also fits the weights, through
// rangeChanged.
void WeightChart::showRange(Range range)
{
    const QDate end = lastDate().addDays(1);
    QDate start;
    switch (range) {
    case Range::Month: start = end.addMonths(-1); break;
    case Range::Quarter: start = end.addMonths(-3); break;
    case Range::Year: start = end.addYears(-1); break;
    // Without records one day is shown, since an axis range must have a width.
    case Range::All: start = m_trend.isEmpty() ? end.addDays(-1) : m_trend.days().constFirst().date; break;
    }
    xAxis->setRange(keyOf(start), keyOf(end));
    replot(rpQueuedReplot);
}

QDate WeightChart::firstShownDate() const
{
    return QDate::fromJulianDay(kEpochDay + qint64(std::floor(xAxis->range().lower / kDay)));
}

// An upper end of exactly 2 days gives 2 - 1 = day 1; one of 2.25 days gives 3 - 1 = day 2, which
// is partly in view.
QDate WeightChart::lastShownDate() const
{
    // The range ends at midnight after its last day.
    return QDate::fromJulianDay(kEpochDay + qint64(std::ceil(xAxis->range().upper / kDay)) - 1);
}

void WeightChart::fitValueRange()
{
    const QCPRange keys = xAxis->range();
    bool found = false;
    QCPRange values = m_dots->getValueRange(found, QCP::sdBoth, keys);
    bool foundTrend = false;
    const QCPRange trendValues = m_trendLine->getValueRange(foundTrend, QCP::sdBoth, keys);
    if (foundTrend) {
        values = found ? QCPRange(qMin(values.lower, trendValues.lower), qMax(values.upper, trendValues.upper))
                       : trendValues;
        found = true;
    }
    if (!found) {
        // Nothing in view: keep the weights where they were, or a plain default.
        if (m_trend.isEmpty())
            yAxis->setRange(40, 80);
        return;
    }
    if (m_goalKg)
        values.expand(*m_goalKg);
    // Eight percent of the span, at least half a kilogram: 60 to 70 becomes 59.2 to 70.8, and a
    // single 65, with no span of its own, 64.5 to 65.5.
    const double pad = qMax(0.5, values.size() * 0.08);
    yAxis->setRange(values.lower - pad, values.upper + pad);
}

qsizetype WeightChart::pointAt(const QPointF& pos) const
{
    // Only dots whose keys lie within the radius to either side are measured; findBegin() and
    // findEnd() search by halving, so a long log stays quick under a moving mouse.
    const double low = xAxis->pixelToCoord(pos.x() - kPickRadius);
    const double high = xAxis->pixelToCoord(pos.x() + kPickRadius);
    const auto data = m_dots->data();
    qsizetype best = -1;
    double bestDistance = kPickRadius * kPickRadius;
    for (auto it = data->findBegin(qMin(low, high), false); it != data->findEnd(qMax(low, high), false); ++it) {
        const QPointF at(xAxis->coordToPixel(it->key), yAxis->coordToPixel(it->value));
        const QPointF d = at - pos;
        const double distance = d.x() * d.x() + d.y() * d.y();
        // Equal distances go to the later dot, the one painted on top, and a dot exactly 8 pixels
        // away still counts.
        if (distance <= bestDistance) {
            bestDistance = distance;
            best = it - data->constBegin();
        }
    }
    return best;
}

QPointF WeightChart::pixelOf(qsizetype index) const
{
    const QCPGraphData& d = *(m_dots->data()->constBegin() + index);
    return {xAxis->coordToPixel(d.key), yAxis->coordToPixel(d.value)};
}

// index must be valid, such as one from pointAt() that is not -1. The time is left out when the
// record has none, the BMI when there is no height to divide by.
QString WeightChart::describePoint(qsizetype index) const
{
    const WeightPoint& p = m_trend.points()[index];
    QStringList lines;
    lines << p.date.toString(u"yyyy/MM/dd") + (p.time.isValid() ? p.time.toString(u" HH:mm") : QString());
    lines << QStringLiteral("体重 ") + TrendSummary::kg(p.weightKg);
    if (p.heightCm > 0)
        lines << QStringLiteral("BMI ") + FormatBmi(ComputeBmi(float(p.weightKg), float(p.heightCm)));
    lines << QStringLiteral("トレンド ") + TrendSummary::kg(m_trend.trendAtPoint(index));
    return lines.join(QLatin1Char('\n'));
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
    const qsizetype index = pointAt(event->position());
    if (index < 0)
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), describePoint(index), this);
}

// A press that moved the drag distance or more has panned the chart and selects nothing; only a
// left press and release close together are a click.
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
    // Marked before the signal: a receiver that calls markRow() with this row then returns at once
    // and the view does not jump.
    markIndex(index);
    emit pointClicked(m_trend.points()[index].row);
}

void WeightChart::markRow(qsizetype row)
{
    if (row == m_markedRow)
        return;
    const QList<WeightPoint>& points = m_trend.points();
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (points[i].row == row) {
            markIndex(i);
            // Bring the dot into view, keeping the span the user chose.
            const double key = (m_dots->data()->constBegin() + i)->key;
            if (!xAxis->range().contains(key))
                xAxis->setRange(key, xAxis->range().size(), Qt::AlignCenter);
            replot(rpQueuedReplot);
            return;
        }
    }
    m_mark->data()->clear();
    m_markedRow = -1;
    replot(rpQueuedReplot);
}

void WeightChart::markIndex(qsizetype index)
{
    const QCPGraphData& d = *(m_dots->data()->constBegin() + index);
    m_mark->data()->set({d}, true);
    m_markedRow = m_trend.points()[index].row;
    replot(rpQueuedReplot);
}

void WeightChart::keyPressEvent(QKeyEvent* event)
{
    // The keyboard's way to what the wheel and dragging do.
    const QCPRange range = xAxis->range();
    switch (event->key()) {
    case Qt::Key_Left: xAxis->moveRange(-range.size() / 4); break;
    case Qt::Key_Right: xAxis->moveRange(range.size() / 4); break;
    case Qt::Key_Plus:
    // 0.8 and 1.25 undo each other, so one step in and one out returns to the same span. The = key
    // is where + sits unshifted on many keyboards.
    case Qt::Key_Equal: xAxis->scaleRange(0.8, range.center()); break;
    case Qt::Key_Minus: xAxis->scaleRange(1.25, range.center()); break;
    default: QCustomPlot::keyPressEvent(event); return;
    }
    replot(rpQueuedReplot);
}

void WeightChart::paintEvent(QPaintEvent* event)
{
    // The plot goes first, as it fills the widget and would cover the frame.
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
    // update() repaints from the plot's buffer, enough to add or drop the frame without a replot.
    update();
}

void WeightChart::focusOutEvent(QFocusEvent* event)
{
    QCustomPlot::focusOutEvent(event);
    update();
}

void WeightChart::drawOn(QCPPainter* painter, int width, int height)
{
    // toPainter() draws before it returns, so the ring need only stay hidden for this scope.
    const MarkHidden unmarked(m_mark);
    toPainter(painter, width, height);
}

QPixmap WeightChart::picture(int width, int height, double scale)
{
    const MarkHidden unmarked(m_mark);
    return toPixmap(width, height, scale);
}
