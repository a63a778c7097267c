#pragma once

#include "WeightPoint.h"

#include <QList>

#include <optional>

// The trend under the daily noise: an exponentially smoothed average that
// moves a tenth of the way toward each day's weight, T = T + 0.1 (W - T).
// Across a gap of k days it moves by 1 - 0.9^k, as if the missing days had
// weighed what the next record says.
//
// Records are taken in date and time order whatever their order in the log;
// records that do not read are left out. Several records on one day count as
// one day: their mean is that day's weight, so weighing twice does not pull
// the trend twice as hard.
//
// More than kGapDays between two records is a gap: nothing was measured
// there, so the chart draws no line across it. The trend after it still
// follows the rule above; the break shows that it restarted there.
class WeightTrend
{
public:
    static constexpr double kDailyFactor = 0.1;
    static constexpr int kGapDays = 7;

    struct Day {
        QDate date;
        double meanKg = 0; // the mean of the day's records
        double trendKg = 0; // the trend at the end of the day
        // The day's first record in points(); a log holds fewer than 2^31
        // rows (HistoryOrder counts them so too), and a day a record of a long
        // log is 8 bytes less this way.
        qint32 firstPoint = 0;
        bool afterGap = false; // more than kGapDays after the day before
    };

    // The days without a record between two records more than kGapDays apart.
    struct Gap {
        QDate first; // the first day without a record
        QDate last;  // the last one
        int days() const { return int(first.daysTo(last)) + 1; }
    };

    WeightTrend() = default;
    explicit WeightTrend(QList<WeightPoint> points);

    // The usable records, in date and time order (log order among equals).
    const QList<WeightPoint>& points() const { return m_points; }
    // One entry per day with a record, in date order.
    const QList<Day>& days() const { return m_days; }
    bool isEmpty() const { return m_points.isEmpty(); }

    // The trend as it stood at the end of date: that of the last day with a
    // record on or before it; none before the first record.
    std::optional<double> trendOn(QDate date) const;
    // The gap date lies in, if any.
    std::optional<Gap> gapAt(QDate date) const;
    // The trend of the day the point at index (in points()) belongs to.
    double trendAtPoint(qsizetype index) const;
    // The height of the latest record that has one, 0 when none has.
    double latestHeightCm() const;

private:
    qsizetype dayOfPoint(qsizetype index) const;

    QList<WeightPoint> m_points;
    QList<Day> m_days;
};
