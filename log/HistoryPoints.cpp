#include "HistoryPoints.h"

#include "NumberCheck.h"

QList<WeightPoint> HistoryPoints(const LogHistory& history)
{
    QList<WeightPoint> points;
    points.reserve(history.rowCount());
    for (qsizetype row = 0; row < history.rowCount(); ++row) {
        const std::optional<LogHistory::Record> r = history.record(row);
        if (!r)
            continue;
        const QString height = QString::fromLatin1(r->height);
        const double heightCm = CheckNumber(height) == NumberOk ? ReadNumber(height) : 0;
        points.append({r->day, r->at, double(r->weightKg), heightCm, row});
    }
    return points;
}
