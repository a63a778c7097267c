#pragma once

#include "LogHistory.h"
#include "WeightPoint.h"

#include <QList>

// The records of the whole log as the chart's points, in log order, each
// knowing its row; lines that are no record are left out. A height that does
// not read as a number is 0.
QList<WeightPoint> HistoryPoints(const LogHistory& history);
