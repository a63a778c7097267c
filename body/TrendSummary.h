#pragma once

#include "WeightTrend.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The figures under the chart, worked out from the trend (移動平均): the day
// they describe, where the trend stands on it, how far it has come since the
// first record in view, how it moved over the 7 and the 30 days before, at
// what pace a week, and, with a goal, how far away that is and when this pace
// would reach it; then the average, lowest and highest weight in view.
//
// A log with gaps is told as it is: a change compares with the record
// nearest to 7 or 30 days back when one lies close to that day, and otherwise
// says over how many days it really came; the pace divides by the days that
// really passed.
//
// Nothing is said twice: the pace stands for the change over the same span,
// and over a week it is that change, so only the change is said; the change
// since the first record in view is left out when it is one of those.
struct TrendSummary {
    // A change of the trend from an earlier day with a record to the latest.
    struct Change {
        int shownDays = 0; // the span the line names: 7 or 30, or the real one
        int realDays = 0;  // the days between the two records
        double kg = 0;
        QDate from; // the earlier record's day
    };
    // The goal, and where the trend stood when it was set: the side the goal
    // was approached from. Without it, the latest trend's side.
    struct Goal {
        double kg = 0;
        std::optional<double> fromKg;
    };
    // The days the chart shows; an invalid end leaves that side open.
    struct View {
        QDate first;
        QDate last;
    };
    // From the first day with a record in view to the last one.
    struct SinceStart {
        QDate from;
        QDate to;
        double kg = 0;
    };
    // The records in view: the mean of their days (a day weighed twice counts
    // once, as in the trend), and the lowest and highest record.
    struct InView {
        double meanKg = 0;
        double lowestKg = 0;
        double highestKg = 0;
    };

    QDate latestDate; // the latest record's day; invalid when there is none
    QDate today; // the day the summary is read on; invalid when not given
    std::optional<double> latestKg;
    std::optional<SinceStart> sinceStart; // none with fewer than two days in view, or when said already
    // The changes said: over about 7 and about 30 days, in that order; either
    // is missing when the log does not reach back that far, the 7-day one when
    // it would compare with the same record as the 30-day one, and the one the
    // pace stands for.
    QList<Change> changes;
    // Over the span of the last change, by the days that really passed, to
    // the decimals shown (two for the pace, one when the week's change says
    // it); the goal's month is worked out from it.
    std::optional<double> ratePerWeekKg;
    int paceDays = 0; // the span the pace is said over; 0 when it is not said
    std::optional<InView> inView; // none with fewer than two records in view
    std::optional<double> goalKg;
    std::optional<double> toGoalKg; // goal minus the latest trend
    bool goalReached = false; // the distance rounds to 0.0 kg
    // The trend was on one side of the goal when it was set and is now beyond it.
    bool goalPassed = false;
    bool movingAway = false; // the rate points away from the goal
    // The first day of the month the goal is reached in at the rate shown,
    // for the distance shown, when that rate is not ±0.00 and the month is
    // not already past.
    std::optional<QDate> goalMonth;

    // The summary of trend read on today (from the clock: how long ago the
    // latest record is, and which goal months are past), over the days in view.
    static TrendSummary of(const WeightTrend& trend, std::optional<Goal> goal, QDate today, View view = {});

    // The line's parts, in Japanese; a line that has to wrap breaks between them.
    QStringList parts() const;
    // The parts on one line, parted by ideographic spaces.
    QString text() const;

    // kg with one decimal, and a signed change (+1.2 / −1.2 / ±0.0) with
    // decimals, for the figures shown.
    static QString kg(double value);
    static QString signedKg(double value, int decimals = 1);
    // How long ago a day was, as the line says it: 10日前, 3か月前, 2年前.
    static QString agoText(QDate day, QDate today);
};
