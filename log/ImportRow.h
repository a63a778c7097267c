#pragma once

#include <QtGlobal>

// One row found in a file being imported, as its reader found it: kept small,
// since a file may hold millions. The date is kept as read, because the
// order of day and month of a date like 03/04/2024 is decided from the whole
// file (see ImportPlan).
struct ImportRow {
    // The largest height a row holds, in hundredths of a centimetre.
    static constexpr qint64 kMostHeight = 65535;

    quint32 line = 0;   // 1 for the first line of the file (of its part, see ImportPlan)
    qint32 day = 0;     // the Julian day, once the order is known; 0 for none
    qint32 weight = 0;  // hundredths of a kilogram
    quint16 height = 0; // hundredths of a centimetre the row gives, 0 for none
    qint16 year = 0;
    quint8 first = 0;   // the month; the first number while the order is open
    quint8 second = 0;  // the day; the second number while the order is open
    quint8 readReason = 0; // ImportPlan::Reason the reader refused it for, 0 for none
    quint8 reason = 0;     // filled by ImportPlan
    // The time of day in seconds (0..86399) as the source gives it, seconds
    // included: the first reading of a day is the earliest by the source's
    // own clock. -1 when the row gives none. Packed with the flags below, as
    // a file of a million rows is read through more than once.
    qint32 secondOfDay : 18 = -1;
    quint32 orderOpen : 1 = false;
    // The weight was given in pounds; weight still holds hundredths of a kilogram.
    quint32 pounds : 1 = false;
    quint32 status : 3 = 0; // filled by ImportPlan
};
static_assert(sizeof(ImportRow) == 24, "a row stays small");
