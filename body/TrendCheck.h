#pragma once

#include "WeightTrend.h"

#include <QDate>

#include <optional>

// Whether a corrected weight lies far from the trend around its day: more
// often a slip of the keys (7.02 for 70.2) than a real change, and one that
// would squash the chart and swing the summary. Such a weight is asked about
// before it is stored.
struct TrendCheck {
    static constexpr double kFarShare = 0.15; // of the trend, either way

    // The trend a weight of day is held against, leaving out that day's own
    // records: the trend at the end of the last day with a record before it,
    // or, for the first day, the weight of the next day with a record. None
    // when no other day has a record.
    static std::optional<double> trendAround(const WeightTrend& trend, QDate day);
    // More than kFarShare of trendKg away from it.
    static bool isFar(double kg, double trendKg);
};
