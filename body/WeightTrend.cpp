#include "WeightTrend.h"

#include <algorithm>
#include <cmath>

namespace {

bool earlier(const WeightPoint& a, const WeightPoint& b)
{
    // An invalid time sorts before every valid one, so such a record opens its day.
    return a.date != b.date ? a.date < b.date : a.time < b.time;
}

} // namespace

WeightTrend::WeightTrend(QList<WeightPoint> points)
{
    // Checked first: removing detaches, and a log that reads is copied for nothing.
    const auto unusable = [](const WeightPoint& p) { return !p.usable(); };
    if (std::any_of(points.cbegin(), points.cend(), unusable))
        points.removeIf(unusable);
    // A log the program wrote is in order already: check before paying for a sort.
    if (!std::is_sorted(points.cbegin(), points.cend(), earlier))
        std::stable_sort(points.begin(), points.end(), earlier);
    m_points = std::move(points);
    m_days.reserve(m_points.size()); // at most one a record: no growing while it fills

    for (qsizetype i = 0; i < m_points.size();) {
        const QDate date = m_points[i].date;
        const qsizetype first = i;
        double sum = 0;
        for (; i < m_points.size() && m_points[i].date == date; ++i)
            sum += m_points[i].weightKg;
        const double mean = sum / double(i - first);
        double trend = mean;
        bool afterGap = false;
        if (!m_days.isEmpty()) {
            const Day& previous = m_days.constLast();
            const qint64 days = previous.date.daysTo(date);
            const double step = days == 1 ? kDailyFactor : 1 - std::pow(1 - kDailyFactor, double(days));
            trend = previous.trendKg + step * (mean - previous.trendKg);
            afterGap = days > kGapDays;
        }
        m_days.append({date, mean, trend, qint32(first), afterGap});
    }
}

std::optional<double> WeightTrend::trendOn(QDate date) const
{
    const auto after = std::upper_bound(m_days.cbegin(), m_days.cend(), date,
                                        [](QDate d, const Day& day) { return d < day.date; });
    if (after == m_days.cbegin())
        return std::nullopt;
    return std::prev(after)->trendKg;
}

std::optional<WeightTrend::Gap> WeightTrend::gapAt(QDate date) const
{
    const auto after = std::upper_bound(m_days.cbegin(), m_days.cend(), date,
                                        [](QDate d, const Day& day) { return d < day.date; });
    if (after == m_days.cbegin() || after == m_days.cend() || !after->afterGap)
        return std::nullopt;
    const QDate before = std::prev(after)->date;
    if (date == before)
        return std::nullopt;
    return Gap{before.addDays(1), after->date.addDays(-1)};
}

qsizetype WeightTrend::dayOfPoint(qsizetype index) const
{
    const auto after = std::upper_bound(m_days.cbegin(), m_days.cend(), index,
                                        [](qsizetype i, const Day& day) { return i < day.firstPoint; });
    return std::prev(after) - m_days.cbegin();
}

double WeightTrend::trendAtPoint(qsizetype index) const
{
    return m_days[dayOfPoint(index)].trendKg;
}

double WeightTrend::latestHeightCm() const
{
    for (auto it = m_points.crbegin(); it != m_points.crend(); ++it) {
        if (std::isfinite(it->heightCm) && it->heightCm > 0)
            return it->heightCm;
    }
    return 0;
}
