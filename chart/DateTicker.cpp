/*
 * Places the ticks of a date axis on calendar days, months or years and labels them. For each
 * range it picks the finest step whose labels fit side by side, lists the dates of that step
 * inside the range, and writes the year only where it changes. Then it drops a first or last tick
 * whose label would be cut off. Axis keys are seconds since the start of 1970, turned into dates
 * and back by two helpers.
 */
#include "DateTicker.h"

#include <cmath>

namespace {

constexpr double kDay = 86400;
const qint64 kEpochDay = QDate(1970, 1, 1).toJulianDay();

QDate dateOf(double key)
{
    // Rounds down, not toward zero, so that keys before 1970 land on the right day: key -1 is 31
    // December 1969.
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

const QList<DateTicker::Step>& DateTicker::steps()
{
    // Must stay in ascending order, since stepFor() takes the first that fits, and m_widest is
    // matched to it by index.
    static const QList<Step> kSteps = {
        {Unit::Day, 1},   {Unit::Day, 2},   {Unit::Day, 7},   {Unit::Day, 14},  {Unit::Month, 1},
        {Unit::Month, 2}, {Unit::Month, 3}, {Unit::Month, 6}, {Unit::Year, 1},  {Unit::Year, 2},
        {Unit::Year, 5},  {Unit::Year, 10}, {Unit::Year, 20}, {Unit::Year, 50}, {Unit::Year, 100},
    };
    return kSteps;
}

DateTicker::Step DateTicker::stepFor(const QCPRange& range, double axisPixels)
{
    const QFont font = m_axis->tickLabelFont();
    // Measuring text is repeated only when the font changes. The sample date has a two-digit month
    // and day, and its label carries the year line.
    if (m_widest.isEmpty() || font != m_font) {
        m_font = font;
        const QFontMetricsF metrics(font);
        m_gap = metrics.averageCharWidth() * 2;
        m_widest.clear();
        for (const Step& step : steps())
            m_widest << widthOf(metrics, labelOf(step, QDate(2000, 12, 28), step.unit != Unit::Year));
    }
    const double pixelsPerDay = axisPixels / std::max(range.size() / kDay, 1e-9);
    for (qsizetype i = 0; i < m_widest.size(); ++i) {
        // The widest label of that step next to the narrowest room between two ticks.
        const Step& step = steps()[i];
        // Counts the shortest month and year, so labels also fit in February. With 365 days on 730
        // pixels a day gets 2 pixels; if labels and gap need 62, one month gives 56 and fails, two
        // months give 112 and are taken.
        const double days = step.unit == Unit::Day     ? step.count
                            : step.unit == Unit::Month ? 28.0 * step.count
                                                       : 365.0 * step.count;
        if (days * pixelsPerDay >= m_widest[i] + m_gap)
            return step;
    }
    return {Unit::Year, 1000};
}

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
        // The second remainder keeps the offset from going negative before the starting day. In
        // steps of 7, 3 January 1970 is -2 days from the Monday, giving an offset of 5 and a start
        // on 29 December 1969.
        const qint64 offset = ((first.toJulianDay() - from) % step.count + step.count) % step.count;
        date = first.addDays(-offset);
        break;
    }
    case Unit::Month:
        // Integer division counts the steps from January: August in steps of 3 starts at July.
        date = QDate(first.year(), 1 + (first.month() - 1) / step.count * step.count, 1);
        break;
    case Unit::Year:
        date = QDate(first.year() - (((first.year() % step.count) + step.count) % step.count), 1, 1);
        break;
    }
    for (; date <= last; date = step.unit == Unit::Day     ? date.addDays(step.count)
                              : step.unit == Unit::Month ? date.addMonths(step.count)
                                                         : date.addYears(step.count)) {
        const double key = keyOf(date);
        // The first date was rounded down and may lie before the range, so it is checked here.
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
    const QCPAxisRect* rect = m_axis->axisRect();
    // Must run before the labels are measured below, as it also brings m_font up to date. An axis
    // rect without a width yet counts as 600 pixels.
    const Step step = stepFor(range, rect->width() > 0 ? rect->width() : 600);
    const double plotWidth = m_axis->parentPlot()->viewport().width();

    ticks = ticksOf(step, range);
    QVector<QString> labels;
    int shownYear = 0;
    for (const double key : std::as_const(ticks)) {
        const QDate date = dateOf(key);
        labels.append(labelOf(step, date, date.year() != shownYear));
        shownYear = date.year();
    }
    // A label cut by the plot's edge reads wrong: leave its tick out. Only
    // the first and the last can reach an edge.
    const QFontMetricsF metrics(m_font);
    auto sticksOut = [&](qsizetype i) {
        const double x = m_axis->coordToPixel(ticks[i]);
        const double half = widthOf(metrics, labels[i]) / 2;
        return x - half < 0 || x + half > plotWidth;
    };
    // The last goes first; if it was the only tick, the list is then empty and the check of the
    // first is skipped.
    if (!ticks.isEmpty() && sticksOut(ticks.size() - 1)) {
        ticks.removeLast();
        labels.removeLast();
    }
    if (!ticks.isEmpty() && sticksOut(0)) {
        ticks.removeFirst();
        labels.removeFirst();
        // The year moves on to the first tick shown.
        if (!labels.isEmpty() && !labels[0].contains(u'\n') && step.unit != Unit::Year)
            labels[0] = labelOf(step, dateOf(ticks[0]), true);
    }
    if (subTicks)
        subTicks->clear();
    if (tickLabels)
        *tickLabels = labels;
}
