#pragma once

#include <QDate>
#include <QTime>

// A record to put into the log from elsewhere: a missed day typed in, or one
// found in another program's file. Plain values; the log's rule turns them
// into a line (see LogPlacement).
struct NewRecord {
    QDate day;
    QTime time;       // to the minute; seconds are dropped
    qint64 weight = 0; // hundredths of a kilogram, above 0
    // Hundredths of a centimetre, as its source gives it; 0 when it gives
    // none, and the log's rule then decides.
    qint64 height = 0;
    // Whether a record of the same day in the log gives way to this one.
    bool replacesSameDay = false;
};
