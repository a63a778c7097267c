#include "TrendCheck.h"

#include <algorithm>
#include <cmath>

std::optional<double> TrendCheck::trendAround(const WeightTrend& trend, QDate day)
{
    // The first day from day on; the one before it settled the trend day is held against.
    const qsizetype at = trend.firstDayAfter(day.addDays(-1));
    if (at > 0)
        return trend.trendOfDay(at - 1);
    // The first day: nothing before it has settled a trend, the next day's weight stands for it.
    const qsizetype next = at < trend.dayCount() && trend.dateOfDay(at) == day ? at + 1 : at;
    if (next == trend.dayCount())
        return std::nullopt;
    return trend.meanOfDay(next);
}

bool TrendCheck::isFar(double kg, double trendKg)
{
    return std::fabs(kg - trendKg) > kFarShare * trendKg;
}
