#pragma once

#include "LogHistory.h"
#include "WeightPoint.h"
#include "WeightTrend.h"

#include <QList>

// The records of the log from row from on as the chart's points, in log
// order, each knowing its row; lines that are no record are left out. The
// height is read as StoredHeightCm() reads it.
QList<WeightPoint> HistoryPoints(const LogHistory& history, qsizetype from = 0);
// The trend of those same points, made without the list of them.
WeightTrend HistoryTrend(const LogHistory& history, qsizetype from = 0);

// The first row of the log's tail that holds every record of the last days
// days before its latest one. A log is normally in date order, so that is
// where they all are; for one that is not, where a record of those days (or a
// later one) lies before that tail, it is 0: the whole log. A log known to be
// in date order (HistoryOrder) is not looked through for such records.
qsizetype RecentRowsStart(const LogHistory& history, int days, bool inDateOrder = false);
