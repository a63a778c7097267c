#pragma once

#include "WeightTrend.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The figures under the chart, worked out from the trend: the day they
// describe, where the trend stands on it, how it moved over the 7 and the 30
// days before, at what pace a week, and, with a goal, how far away that is
// and when this pace would reach it.
//
// A log with gaps is told as it is: a change compares with the record
// nearest to 7 or 30 days back when one lies close to that day, and otherwise
// says over how many days it really came; the pace divides by the days that
// really passed.
struct TrendSummary {
    // A change of the trend from an earlier day with a record to the latest.
    struct Change {
        int shownDays = 0; // the span the line names: 7 or 30, or the real one
        int realDays = 0;  // the days between the two records
        double kg = 0;
    };

    QDate latestDate; // the latest record's day; invalid when there is none
    QDate today; // the day the summary is read on; invalid when not given
    std::optional<double> latestKg;
    // Over about 7 and about 30 days, in that order; either is missing when
    // the log does not reach back that far, and the 7-day one when it would
    // compare with the same record as the 30-day one.
    QList<Change> changes;
    // Over the span of the last of changes, by the days that really passed.
    std::optional<double> ratePerWeekKg;
    int rateDays = 0;
    std::optional<double> goalKg;
    std::optional<double> toGoalKg; // goal minus the latest trend
    bool goalReached = false; // the distance rounds to 0.0 kg
    // The trend began on one side of the goal and is now beyond it.
    bool goalPassed = false;
    bool movingAway = false; // the rate points away from the goal
    // The first day of the month the goal is reached in at this rate, when the
    // trend moves toward it by at least 0.1 kg a week (as shown, one decimal)
    // and that month is not already past.
    std::optional<QDate> goalMonth;

    // The summary of trend read on today (from the clock: how long ago the
    // latest record is, and which goal months are past).
    static TrendSummary of(const WeightTrend& trend, std::optional<double> goalKg, QDate today);

    // The line's parts, in Japanese; a line that has to wrap breaks between them.
    QStringList parts() const;
    // The parts on one line, parted by ideographic spaces.
    QString text() const;

    // kg with one decimal, and a signed change (+1.2 / −1.2 / ±0.0) for the figures shown.
    static QString kg(double value);
    static QString signedKg(double value);
    // How long ago a day was, as the line says it: 10日前, 3か月前, 2年前.
    static QString agoText(QDate day, QDate today);
};
