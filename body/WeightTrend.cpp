/*
 * Packs weight records into date order and derives days, gaps and a smoothed trend from them. The
 * builder appends usable points as they come and notes whether one came out of order; taking the
 * result sorts the points if needed, then works out the day boundaries and stored trends. Before
 * that last step points can be read back, but there are no days yet. Day lookups go through the
 * first point of a day, and a trend is stepped forward from a stored one.
 */
#include "WeightTrend.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Leaves 11 bits for the minute, enough for 0 to 1439. The largest packed weight is 20971.50 kg,
// since the all ones value 2097151 is refused in append().
constexpr int kWeightBits = 21;
constexpr quint32 kWeightMask = (quint32(1) << kWeightBits) - 1;
// The word of a point kept whole: no minute and weight of a packed one is all ones.
constexpr quint32 kWhole = std::numeric_limits<quint32>::max();
constexpr quint32 kNoTime = 2047; // the minute of a time that does not read
constexpr qint64 kMinute = 60 * 1000;

// Compares bits, so a NaN height continues a run of the same NaN; with == every such point would
// open a run of its own.
bool sameHeight(double a, double b)
{
    return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b);
}

// What a packed point's weight in hundredths reads as: the single precision
// number a record's weight is read into, as every reader of the log does.
double weightOfHundredths(quint32 hundredths)
{
    return double(float(double(hundredths) / 100));
}

// An invalid time sorts before every valid one, so such a record opens its day.
qint64 sortKey(QDate date, QTime time)
{
    // The time part is 0 for no time, 1 for midnight and 86,400,000 for the last millisecond, so a
    // day needs one slot more than it has milliseconds. Without it, the end of one day would tie
    // with an invalid time on the next.
    return date.toJulianDay() * (24 * 60 * kMinute + 1) + (time.isValid() ? time.msecsSinceStartOfDay() + 1 : 0);
}

} // namespace

WeightTrend::Builder::Builder(qsizetype expected)
{
    m_trend.m_points.reserve(expected);
}

void WeightTrend::Builder::add(const WeightPoint& point)
{
    if (!point.usable())
        return;
    const qsizetype last = m_trend.pointCount() - 1;
    // An equal key is still in order, so ties keep the order they were added in. One smaller key
    // is enough to make take() sort.
    if (m_inOrder && last >= 0
        && sortKey(point.date, point.time) < sortKey(m_trend.dateAt(last), m_trend.timeAt(last)))
        m_inOrder = false;
    m_trend.append(point);
}

WeightTrend WeightTrend::Builder::take()
{
    WeightTrend taken = std::exchange(m_trend, WeightTrend());
    if (!m_inOrder) {
        // Log order among equals: the index breaks the ties.
        QList<std::pair<qint64, qint32>> order(taken.pointCount());
        for (qsizetype i = 0; i < taken.pointCount(); ++i)
            order[i] = {sortKey(taken.dateAt(i), taken.timeAt(i)), qint32(i)};
        std::sort(order.begin(), order.end());
        // Appended afresh instead of moved about in place: the row and height runs and the places
        // in m_whole all depend on the order of the points.
        WeightTrend sorted;
        sorted.m_points.reserve(taken.pointCount());
        for (const auto& [key, index] : std::as_const(order))
            sorted.append(taken.point(index));
        taken = std::move(sorted);
    }
    taken.m_points.squeeze();
    taken.finish();
    m_inOrder = true;
    return taken;
}

WeightTrend::WeightTrend(const QList<WeightPoint>& points)
{
    Builder builder(points.size());
    for (const WeightPoint& point : points)
        builder.add(point);
    *this = builder.take();
}

void WeightTrend::append(const WeightPoint& point)
{
    const qint32 index = qint32(m_points.size());
    Packed packed;
    const qint64 julianDay = point.date.toJulianDay();
    const qint64 msecs = point.time.isValid() ? point.time.msecsSinceStartOfDay() : 0;
    const qint64 hundredths = std::llround(point.weightKg * 100);
    // Packs only what reads back the same. A weight of 72.504 rounds to 7250 hundredths, which
    // reads as 72.5, so it is kept whole; so is a time of 08:30:15. A missing time passes as 0
    // here and gets kNoTime below.
    const bool fits = julianDay >= std::numeric_limits<qint32>::min() && julianDay <= std::numeric_limits<qint32>::max()
        && msecs % kMinute == 0 && hundredths >= 0 && hundredths < kWeightMask
        && weightOfHundredths(quint32(hundredths)) == point.weightKg;
    if (fits) {
        const quint32 minute = point.time.isValid() ? quint32(msecs / kMinute) : kNoTime;
        packed = {qint32(julianDay), (minute << kWeightBits) | quint32(hundredths)};
    } else {
        // A log holds fewer than 2^31 rows, and so fewer points kept whole.
        packed = {qint32(m_whole.size()), kWhole};
        m_whole.append({point.date, point.time, point.weightKg});
    }
    m_points.append(packed);
    // rowAt() extends the last run to this index, so a new run starts only where the row is not
    // the next one. Rows 0, 1, 3 give the runs {0, 0} and {2, 1}: point 2 was expected at row 2
    // but has row 3.
    if (m_rows.isEmpty() || rowAt(index) != point.row)
        m_rows.append({index, qint64(point.row) - index});
    if (m_heights.isEmpty() || !sameHeight(m_heights.constLast().heightCm, point.heightCm))
        m_heights.append({index, point.heightCm});
}

void WeightTrend::finish()
{
    m_whole.squeeze();
    m_rows.squeeze();
    m_heights.squeeze();
    const qsizetype count = pointCount();
    qsizetype days = 0;
    for (qsizetype i = 0; i < count; ++i)
        days += i == 0 || julianDayAt(i) != julianDayAt(i - 1);
    // The count and m_dayFirsts must be set before the trends are worked out, because
    // firstPointOf() reads both.
    m_dayCount = days;
    m_dayFirsts = QList<qint32>();
    if (days != count) {
        m_dayFirsts.reserve(days);
        for (qsizetype i = 0; i < count; ++i) {
            if (i == 0 || julianDayAt(i) != julianDayAt(i - 1))
                m_dayFirsts.append(qint32(i));
        }
    }
    m_trends = QList<double>();
    m_trends.reserve((days + kDaysApart - 1) / kDaysApart);
    double trend = 0;
    for (qsizetype d = 0; d < days; ++d) {
        trend = d == 0 ? meanOfDay(0) : trendAfter(trend, d);
        if (d % kDaysApart == 0)
            m_trends.append(trend);
    }
}

qint64 WeightTrend::julianDayAt(qsizetype index) const
{
    const Packed& p = m_points[index];
    return p.minuteAndWeight == kWhole ? wholeAt(index)->date.toJulianDay() : qint64(p.julianDay);
}

double WeightTrend::meanOfDay(qsizetype day) const
{
    const qsizetype first = firstPointOf(day);
    const qsizetype end = firstPointOf(day + 1);
    double sum = 0;
    for (qsizetype i = first; i < end; ++i)
        sum += weightAt(i);
    return sum / double(end - first);
}

double WeightTrend::trendAfter(double before, qsizetype day) const
{
    const qint64 apart = julianDayAt(firstPointOf(day)) - julianDayAt(firstPointOf(day - 1));
    // One day apart uses the constant itself, as 1 - 0.9 in doubles is not exactly 0.1. Three days
    // apart gives 1 - 0.729 = 0.271, so a trend of 80 before a day of 70 moves to 77.29.
    const double step = apart == 1 ? kDailyFactor : 1 - std::pow(1 - kDailyFactor, double(apart));
    return before + step * (meanOfDay(day) - before);
}

double WeightTrend::trendOfDay(qsizetype day) const
{
    // Day 70 starts from m_trends[2], the trend of day 64, and steps through days 65 to 70. That
    // is at most 31 steps, and none for a multiple of 32.
    double trend = m_trends[day / kDaysApart];
    for (qsizetype d = day - day % kDaysApart + 1; d <= day; ++d)
        trend = trendAfter(trend, d);
    return trend;
}

QList<double> WeightTrend::trendsOfDays(qsizetype first, qsizetype end) const
{
    QList<double> trends;
    if (first >= end)
        return trends;
    trends.reserve(end - first);
    trends.append(trendOfDay(first));
    for (qsizetype d = first + 1; d < end; ++d)
        trends.append(trendAfter(trends.constLast(), d));
    return trends;
}

const WeightTrend::Whole* WeightTrend::wholeAt(qsizetype index) const
{
    // Valid only for a point whose word is kWhole; for others julianDay is a real day, not an
    // index.
    return &m_whole[m_points[index].julianDay];
}

WeightPoint WeightTrend::point(qsizetype index) const
{
    if (m_points[index].minuteAndWeight == kWhole) {
        const Whole* whole = wholeAt(index);
        return {whole->date, whole->time, whole->weightKg, heightAt(index), rowAt(index)};
    }
    return {dateAt(index), timeAt(index), weightAt(index), heightAt(index), rowAt(index)};
}

QDate WeightTrend::dateAt(qsizetype index) const
{
    const Packed& p = m_points[index];
    return p.minuteAndWeight == kWhole ? wholeAt(index)->date : QDate::fromJulianDay(p.julianDay);
}

QTime WeightTrend::timeAt(qsizetype index) const
{
    const Packed& p = m_points[index];
    if (p.minuteAndWeight == kWhole)
        return wholeAt(index)->time;
    const quint32 minute = p.minuteAndWeight >> kWeightBits;
    return minute == kNoTime ? QTime() : QTime::fromMSecsSinceStartOfDay(int(minute * kMinute));
}

double WeightTrend::weightAt(qsizetype index) const
{
    const Packed& p = m_points[index];
    return p.minuteAndWeight == kWhole ? wholeAt(index)->weightKg : weightOfHundredths(p.minuteAndWeight & kWeightMask);
}

qsizetype WeightTrend::rowAt(qsizetype index) const
{
    // Finds the first run that starts past index; the one before it covers index. The first run
    // starts at 0, so there is one before whenever a point exists.
    const auto after = std::upper_bound(m_rows.cbegin(), m_rows.cend(), index,
                                        [](qsizetype i, const RowRun& run) { return i < run.first; });
    return qsizetype(std::prev(after)->rowLessIndex + index);
}

double WeightTrend::heightAt(qsizetype index) const
{
    const auto after = std::upper_bound(m_heights.cbegin(), m_heights.cend(), index,
                                        [](qsizetype i, const HeightRun& run) { return i < run.first; });
    return std::prev(after)->heightCm;
}

qsizetype WeightTrend::indexOfRow(qsizetype row) const
{
    // Tries the runs in turn, since after sorting their rows need not ascend. With the runs {0, 0}
    // and {2, 1}, row 3 gives index 3 in the first, past its end, then 2 in the second; row 2 fits
    // neither.
    for (qsizetype r = 0; r < m_rows.size(); ++r) {
        const qsizetype first = m_rows[r].first;
        const qsizetype end = r + 1 < m_rows.size() ? m_rows[r + 1].first : pointCount();
        const qsizetype index = row - m_rows[r].rowLessIndex;
        if (index >= first && index < end)
            return index;
    }
    return -1;
}

qsizetype WeightTrend::firstPointOf(qsizetype day) const
{
    if (day >= dayCount())
        return pointCount();
    return m_dayFirsts.isEmpty() ? day : m_dayFirsts[day];
}

qsizetype WeightTrend::dayOfPoint(qsizetype index) const
{
    if (m_dayFirsts.isEmpty())
        return index;
    return std::upper_bound(m_dayFirsts.cbegin(), m_dayFirsts.cend(), index) - m_dayFirsts.cbegin() - 1;
}

WeightTrend::Day WeightTrend::day(qsizetype index) const
{
    const qsizetype first = firstPointOf(index);
    return {dateAt(first), meanOfDay(index), trendOfDay(index), qint32(first), afterGap(index)};
}

bool WeightTrend::afterGap(qsizetype day) const
{
    // Records on 1 and 8 January are 7 days apart and no gap; 1 and 9 January are.
    return day > 0 && dateAt(firstPointOf(day - 1)).daysTo(dateAt(firstPointOf(day))) > kGapDays;
}

qsizetype WeightTrend::firstDayAfter(QDate date) const
{
    // The points are in date order, and so are the days they begin.
    qsizetype low = 0;
    qsizetype high = pointCount();
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        if (dateAt(middle) <= date)
            low = middle + 1;
        else
            high = middle;
    }
    // low is the first point after date, and so also the first point of its day.
    return low == pointCount() ? dayCount() : dayOfPoint(low);
}

std::optional<double> WeightTrend::trendOn(QDate date) const
{
    const qsizetype after = firstDayAfter(date);
    if (after == 0)
        return std::nullopt;
    return trendOfDay(after - 1);
}

std::optional<WeightTrend::Gap> WeightTrend::gapAt(QDate date) const
{
    const qsizetype after = firstDayAfter(date);
    if (after == 0 || after == dayCount())
        return std::nullopt;
    const QDate before = dateAt(firstPointOf(after - 1));
    // A date with a record is never in a gap, even when one starts the day after. Records on 1 and
    // 12 March leave the gap 2 to 11 March.
    if (!afterGap(after) || date == before)
        return std::nullopt;
    return Gap{before.addDays(1), dateAt(firstPointOf(after)).addDays(-1)};
}

double WeightTrend::trendAtPoint(qsizetype index) const
{
    return trendOfDay(dayOfPoint(index));
}

double WeightTrend::latestHeightCm() const
{
    for (auto it = m_heights.crbegin(); it != m_heights.crend(); ++it) {
        if (std::isfinite(it->heightCm) && it->heightCm > 0)
            return it->heightCm;
    }
    return 0;
}
