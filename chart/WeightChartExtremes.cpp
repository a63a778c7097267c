/*
 * Finds the lowest and highest weight or trend over a half-open index range by joining summaries
 * of whole stretches with values read singly at the ragged ends. The summaries are built by the
 * first query that needs them and kept in mutable lists, so even a const call may write to the
 * object. reset() has to come before any query, and again whenever the trend's contents change, as
 * nothing else empties the lists.
 */
#include "WeightChartExtremes.h"

#include <algorithm>

namespace {

void widen(std::optional<QCPRange>& range, double kg)
{
    range = range ? QCPRange(std::min(range->lower, kg), std::max(range->upper, kg)) : QCPRange(kg, kg);
}

void widen(std::optional<QCPRange>& range, const WeightChartExtremes::Stretch& stretch)
{
    widen(range, stretch.low);
    widen(range, stretch.high);
}

// The extremes of values in order, the first index at base.
template<class Value>
WeightChartExtremes::Stretch extremesOf(qsizetype base, qsizetype count, Value&& value)
{
    WeightChartExtremes::Stretch s;
    s.low = s.high = s.first = value(0);
    s.lowAt = s.highAt = qint32(base);
    for (qsizetype i = 1; i < count; ++i) {
        const double kg = value(i);
        if (kg < s.low) {
            s.low = kg;
            s.lowAt = qint32(base + i);
        } else if (kg > s.high) {
            s.high = kg;
            s.highAt = qint32(base + i);
        }
        s.last = kg;
    }
    if (count == 1)
        s.last = s.first;
    return s;
}

} // namespace

void WeightChartExtremes::reset(const WeightTrend* trend)
{
    m_trend = trend;
    m_weights.clear();
    m_days.clear();
}

std::optional<QCPRange> WeightChartExtremes::weightsOf(qsizetype from, qsizetype to) const
{
    const qsizetype count = m_trend->pointCount();
    // Only full stretches get a summary: 200 records give three, and records 192 to 199 have none.
    if (m_weights.isEmpty() && count >= kStretch) {
        m_weights.reserve(count / kStretch);
        for (qsizetype s = 0; s + kStretch <= count; s += kStretch)
            m_weights.append(extremesOf(s, kStretch, [&](qsizetype i) { return m_trend->weightAt(s + i); }));
    }
    std::optional<QCPRange> range;
    for (qsizetype i = from; i < to;) {
        // For records 60 to 200, 60 to 63 are read singly, 64 to 191 come from two summaries, and
        // 192 to 199 are read singly again.
        if (i % kStretch == 0 && i + kStretch <= to) {
            widen(range, m_weights[i / kStretch]);
            i += kStretch;
        } else {
            widen(range, m_trend->weightAt(i++));
        }
    }
    return range;
}

const WeightChartExtremes::Stretch& WeightChartExtremes::daysFrom(qsizetype day) const
{
    const qsizetype count = m_trend->dayCount();
    if (m_days.isEmpty() && count >= kStretch) {
        m_days.reserve(count / kStretch);
        for (qsizetype s = 0; s + kStretch <= count; s += kStretch) {
            const QList<double> trends = m_trend->trendsOfDays(s, s + kStretch);
            Stretch stretch = extremesOf(s, kStretch, [&](qsizetype i) { return trends[i]; });
            // Starts at the second day, since a gap before the first lies between this stretch and
            // the previous one.
            for (qsizetype d = s + 1; d < s + kStretch && !stretch.gap; ++d)
                stretch.gap = m_trend->afterGap(d);
            m_days.append(stretch);
        }
    }
    // The day must lie in a full stretch, as the partial one at the end has no entry.
    return m_days[day / kStretch];
}

std::optional<QCPRange> WeightChartExtremes::trendsOf(qsizetype from, qsizetype to) const
{
    std::optional<QCPRange> range;
    for (qsizetype d = from; d < to;) {
        if (d % kStretch == 0 && d + kStretch <= to) {
            widen(range, daysFrom(d));
            d += kStretch;
            continue;
        }
        // Stops at the next stretch boundary so that the following pass can use a summary: from
        // day 70 to 300, end is 128.
        const qsizetype end = std::min(to, (d / kStretch + 1) * kStretch);
        for (const double kg : m_trend->trendsOfDays(d, end))
            widen(range, kg);
        d = end;
    }
    return range;
}
