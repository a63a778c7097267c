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
class WeightTrend
{
public:
    static constexpr double kDailyFactor = 0.1;

    struct Day {
        QDate date;
        double meanKg = 0; // the mean of the day's records
        double trendKg = 0; // the trend at the end of the day
        qsizetype firstPoint = 0; // the day's first record in points()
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
    // The trend of the day the point at index (in points()) belongs to.
    double trendAtPoint(qsizetype index) const;
    // The height of the latest record that has one, 0 when none has.
    double latestHeightCm() const;

private:
    qsizetype dayOfPoint(qsizetype index) const;

    QList<WeightPoint> m_points;
    QList<Day> m_days;
};
