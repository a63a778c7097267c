#pragma once

#include "WeightPoint.h"

#include <QList>

// Records of a test log written as days after a first day and weights: the
// shape the trend's and the summary's tables are written in.
namespace DayRecords {

inline const QDate kStart(2026, 1, 1);

struct Rec {
    int day; // days after kStart
    double kg;
};

// One record a Rec at 07:00, 170 cm, the rows in order.
inline QList<WeightPoint> pointsOf(const QList<Rec>& recs)
{
    QList<WeightPoint> points;
    for (const Rec& r : recs)
        points.append({kStart.addDays(r.day), QTime(7, 0), r.kg, 170, points.size()});
    return points;
}

// Daily records for days [from, from + count) going from first by perDay a day.
inline QList<Rec> dailyLine(int from, int count, double first, double perDay)
{
    QList<Rec> recs;
    for (int d = 0; d < count; ++d)
        recs.append({from + d, first + perDay * d});
    return recs;
}

} // namespace DayRecords
