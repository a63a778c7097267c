/*
 * Picks calendar-aligned ticks for a date axis and words their labels. generate() takes the font
 * and width from the axis, stepFor() chooses the finest step whose labels fit, ticksOf() lists
 * that step's dates within the range and labelOf() writes each one. Keys count seconds from 1
 * January 1970 and are split into whole days without any time zone. The axis is borrowed and read
 * on every generate(), so it has to outlive the ticker.
 */
#include "DateTicker.h"

#include <cmath>

namespace {

constexpr double kDay = 86400;
const qint64 kEpochDay = QDate(1970, 1, 1).toJulianDay();

QDate dateOf(double key)
{
    // Floored, not truncated: key -1 lies in day -1, 31 December 1969, where a plain cast would
    // give 1 January 1970.
    return QDate::fromJulianDay(kEpochDay + qint64(std::floor(key / kDay)));
}

double keyOf(QDate date)
{
    return double(date.toJulianDay() - kEpochDay) * kDay;
}

// The width of a label, over all its lines.
double widthOf(const QFontMetricsF& metrics, const QString& label)
{
    double width = 0;
    for (const QString& line : label.split(u'\n'))
        width = std::max(width, metrics.horizontalAdvance(line));
    return width;
}

} // namespace

DateTicker::DateTicker(const QCPAxis* axis)
    : m_axis(axis)
{
}

// The steps run from fine to coarse, so the first that fits is the densest. A range of 365 days on
// 730 pixels has 2 pixels a day: with day labels 50 wide, month labels 40 and a gap of 12, a step
// of 14 days has 28 of the 62 pixels it needs, while a month has 56 of 52 and is taken.
DateTicker::Step DateTicker::stepFor(const QCPRange& range, const QFontMetricsF& metrics, double axisPixels) const
{
    static const Step kSteps[] = {
        {Unit::Day, 1},    {Unit::Day, 2},    {Unit::Day, 7},    {Unit::Day, 14},    {Unit::Month, 1},
        {Unit::Month, 2},  {Unit::Month, 3},  {Unit::Month, 6},  {Unit::Year, 1},    {Unit::Year, 2},
        {Unit::Year, 5},   {Unit::Year, 10},  {Unit::Year, 20},  {Unit::Year, 50},   {Unit::Year, 100},
    };
    // The lower bound keeps an empty range from dividing by zero.
    const double pixelsPerDay = axisPixels / std::max(range.size() / kDay, 1e-9);
    const double gap = metrics.averageCharWidth() * 2;
    for (const Step& step : kSteps) {
        // The widest label of that step next to the narrowest room between two ticks.
        const double days = step.unit == Unit::Day ? step.count : step.unit == Unit::Month ? 28.0 * step.count
                                                                                           : 365.0 * step.count;
        // Two digits in both month and day make this date's label a wide one. The year's line is
        // counted too, as any tick may turn out to be the one that shows it.
        const QString widest = labelOf(step, QDate(2000, 12, 28), step.unit != Unit::Year);
        if (days * pixelsPerDay >= widthOf(metrics, widest) + gap)
            return step;
    }
    return {Unit::Year, 1000};
}

// Starts at an aligned date on or before the range's first day, so that ticks stay on the same
// dates while the range moves.
QVector<double> DateTicker::ticksOf(const Step& step, const QCPRange& range)
{
    QVector<double> ticks;
    const QDate first = dateOf(range.lower);
    const QDate last = dateOf(range.upper);
    QDate date;
    switch (step.unit) {
    case Unit::Day: {
        // Weeks start on Mondays (5 January 1970 was one); other steps count
        // from 1 January 1970.
        const qint64 from = step.count % 7 == 0 ? QDate(1970, 1, 5).toJulianDay() : kEpochDay;
        // The remainder is negative for days before the origin, hence the added count. For weeks
        // and a range starting on Thursday 1 January 1970 it is -4, the offset becomes 3 and the
        // start is Monday 29 December 1969.
        const qint64 offset = ((first.toJulianDay() - from) % step.count + step.count) % step.count;
        date = first.addDays(-offset);
        break;
    }
    case Unit::Month:
        // Counted from January: with a step of 3, August gives 1 + 7 / 3 * 3 = 7, so July.
        date = QDate(first.year(), 1 + (first.month() - 1) / step.count * step.count, 1);
        break;
    case Unit::Year:
        // With a step of 20, 2026 goes back by 6 to 2020.
        date = QDate(first.year() - (((first.year() % step.count) + step.count) % step.count), 1, 1);
        break;
    }
    for (; date <= last; date = step.unit == Unit::Day     ? date.addDays(step.count)
                              : step.unit == Unit::Month ? date.addMonths(step.count)
                                                         : date.addYears(step.count)) {
        const double key = keyOf(date);
        // The aligned start may lie before the range, and so may the midnight of a first day that
        // the range enters at noon.
        if (key >= range.lower && key <= range.upper)
            ticks.append(key);
    }
    return ticks;
}

QString DateTicker::labelOf(const Step& step, QDate date, bool withYear)
{
    const QString year = QStringLiteral("%1年").arg(date.year());
    QString label;
    switch (step.unit) {
    case Unit::Day: label = QStringLiteral("%1月%2日").arg(date.month()).arg(date.day()); break;
    case Unit::Month: label = QStringLiteral("%1月").arg(date.month()); break;
    case Unit::Year: return year;
    }
    return withYear ? label + u'\n' + year : label;
}

void DateTicker::generate(const QCPRange& range, const QLocale&, QChar, int, QVector<double>& ticks,
                          QVector<double>* subTicks, QVector<QString>* tickLabels)
{
    const QFontMetricsF metrics(m_axis->tickLabelFont());
    const QCPAxisRect* rect = m_axis->axisRect();
    // With a width of 0 no step would fit, and stepFor() would fall through to 1000 years.
    const double axisPixels = rect->width() > 0 ? rect->width() : 600;
    const Step step = stepFor(range, metrics, axisPixels);
    const double plotWidth = m_axis->parentPlot()->viewport().width();

    ticks.clear();
    QVector<QString> labels;
    // No valid date has the year 0, so the first tick kept names its year.
    int shownYear = 0;
    for (const double key : ticksOf(step, range)) {
        const QDate date = dateOf(key);
        const QString label = labelOf(step, date, date.year() != shownYear);
        // A label cut by the plot's edge reads wrong: leave its tick out.
        const double x = m_axis->coordToPixel(key);
        const double half = widthOf(metrics, label) / 2;
        if (x - half < 0 || x + half > plotWidth)
            continue;
        // Set only for a tick that is kept: when the first label of a year is left out, the next
        // one still shows the year.
        shownYear = date.year();
        ticks.append(key);
        labels.append(label);
    }
    if (subTicks)
        subTicks->clear();
    if (tickLabels)
        *tickLabels = labels;
}
