#pragma once

#include <QDate>
#include <QTime>

#include <QtGlobal>

// One record of the log as the chart sees it: plain values, whatever reader
// produced them. A record whose date or weight does not read is not drawn.
struct WeightPoint {
    QDate date;
    QTime time; // invalid when the record's time does not read
    double weightKg = 0;
    double heightCm = 0; // 0 when the record's height does not read
    qsizetype row = -1; // the record's row in the log, for the table beside the chart

    // A date that reads and a weight above 0.
    bool usable() const;
};
