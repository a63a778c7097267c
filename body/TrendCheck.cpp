#include "TrendCheck.h"

#include <algorithm>
#include <cmath>

std::optional<double> TrendCheck::trendAround(const WeightTrend& trend, QDate day)
{
    const WeightTrend::Days days = trend.days();
    const auto at = std::lower_bound(days.cbegin(), days.cend(), day,
                                     [](const WeightTrend::Day& d, QDate date) { return d.date < date; });
    if (at != days.cbegin())
        return std::prev(at)->trendKg;
    // The first day: nothing before it has settled a trend, the next day's weight stands for it.
    const auto next = at != days.cend() && at->date == day ? std::next(at) : at;
    if (next == days.cend())
        return std::nullopt;
    return next->meanKg;
}

bool TrendCheck::isFar(double kg, double trendKg)
{
    return std::fabs(kg - trendKg) > kFarShare * trendKg;
}
