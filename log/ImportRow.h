#pragma once

#include <QtGlobal>

// One row found in a file being imported, as its reader found it: kept small,
// since a file may hold millions. The date is kept as read, because the
// order of day and month of a date like 03/04/2024 is decided from the whole
// file (see ImportPlan).
struct ImportRow {
    quint32 line = 0;   // 1 for the first line of the file
    qint16 year = 0;
    quint8 first = 0;   // the month; the first number while the order is open
    quint8 second = 0;  // the day; the second number while the order is open
    bool orderOpen = false;
    quint8 readReason = 0; // ImportPlan::Reason the reader refused it for, 0 for none
    qint16 minutes = -1;   // time of day; -1 when the row gives none
    qint32 weight = 0;     // hundredths of a kilogram
    qint32 height = 0;     // hundredths of a centimetre the row gives, 0 for none
    qint32 detail = -1;    // the text that did not read, in ImportPlan's details; -1 for none

    // Filled by ImportPlan.
    quint8 status = 0;
    quint8 reason = 0;
    qint32 logRow = -1;
    qint32 recordHeight = 0; // the height the record is written with
};
