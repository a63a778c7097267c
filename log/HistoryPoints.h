#pragma once

#include "LogHistory.h"
#include "WeightPoint.h"

#include <QList>

// The records of the log from row from on as the chart's points, in log
// order, each knowing its row; lines that are no record are left out. The
// height is read as StoredHeightCm() reads it.
QList<WeightPoint> HistoryPoints(const LogHistory& history, qsizetype from = 0);

// The first row of the log's tail that holds the records of the last days
// days before its latest one, looking back from its end. A log is normally in
// date order, so that is where they all are; one that is not is still read
// whole by HistoryPoints(history).
qsizetype RecentRowsStart(const LogHistory& history, int days);
