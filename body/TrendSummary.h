#pragma once

#include "WeightTrend.h"

#include <QDate>
#include <QString>

#include <optional>

// The figures under the chart, worked out from the trend: where it stands on
// the latest record's day, how it moved over the 7 and the 30 days before,
// and, with a goal, how far away that is and when this pace would reach it.
struct TrendSummary {
    std::optional<double> latestKg;
    std::optional<double> change7Kg; // none when the log covers fewer than 7 days
    std::optional<double> change30Kg; // none when it covers fewer than 30
    // Over 30 days when the log covers them, otherwise over 7.
    std::optional<double> ratePerWeekKg;
    std::optional<double> goalKg;
    std::optional<double> toGoalKg; // goal minus the latest trend
    bool goalReached = false; // the distance rounds to 0.0 kg
    bool movingAway = false; // the rate points away from the goal
    // The first day of the month the goal is reached in at this rate, when the
    // trend moves toward it by at least 0.1 kg a week (as shown, one decimal).
    std::optional<QDate> goalMonth;

    static TrendSummary of(const WeightTrend& trend, std::optional<double> goalKg);

    // The summary line, in Japanese, items parted by ideographic spaces.
    QString text() const;

    // kg with one decimal, and a signed change (+1.2 / −1.2 / ±0.0) for the figures shown.
    static QString kg(double value);
    static QString signedKg(double value);
};
