#pragma once

#include "WeightTrend.h"

#include <qcustomplot.h>

#include <optional>

// The lowest and highest weight of each stretch of kStretch records, and the
// lowest and highest trend of each stretch of kStretch days with the first
// and last of them: what the chart needs to know of a stretch that lies
// within one pixel column, worked out once for a long log and kept in a few
// bytes a stretch, instead of read again record by record for every view.
class WeightChartExtremes
{
public:
    static constexpr qsizetype kStretch = 64;

    struct Stretch {
        double low = 0;
        double high = 0;
        double first = 0; // of days only: the trend of the first and the last day
        double last = 0;
        qint32 lowAt = 0; // the index of the lowest and the highest
        qint32 highAt = 0;
        bool gap = false; // of days only: a gap before one of them but the first
    };

    // Of trend, which must outlive this; made when first asked for.
    void reset(const WeightTrend* trend);
    // The weights of records [from, to); none when empty.
    std::optional<QCPRange> weightsOf(qsizetype from, qsizetype to) const;
    // The trends of days [from, to); none when empty.
    std::optional<QCPRange> trendsOf(qsizetype from, qsizetype to) const;
    // The stretch of days from day, a multiple of kStretch, on.
    const Stretch& daysFrom(qsizetype day) const;

private:
    const WeightTrend* m_trend = nullptr;
    mutable QList<Stretch> m_weights;
    mutable QList<Stretch> m_days;
};
