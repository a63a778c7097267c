#pragma once

#include "Hundredths.h"
#include "ImportRow.h"

#include <QByteArrayView>

#include <optional>
#include <vector>

struct TableColumns;

// The row most tables are made of, read in one pass over its bytes: what a
// file of a million rows spends most of its time on. Each cell is quoted
// whole or not at all and read where it lies, without splitting the row or
// trimming, decoding or copying a cell:
// - the date YYYY-MM-DD (or with / or . between), with HH:MM or HH:MM:SS
//   behind a blank or a T, or none; a date like the row above's is not read again;
// - the time, where the date gives none: H:MM, HH:MM or HH:MM:SS;
// - the weight and the height: digits with one decimal separator at most,
//   in the units the header gives (no unit in the cell).
// A row of any other shape, and one that would be refused, is not read here:
// TableImport's general reading reads it, just as it reads every row, so that
// what a row gives never depends on which reading took it.
class PlainRow
{
public:
    // A reader for rows of a table read by columns, split by separator; none
    // when the columns ask for what this does not read (a unit or an offset
    // column, a long table's metrics, weights in another unit than kilograms).
    static std::optional<PlainRow> of(const TableColumns& columns, char separator);

    // Reads line (without its line end) into row, the line number aside;
    // false, with row left as it was, for a line of any other shape.
    bool read(QByteArrayView line, ImportRow& row);

private:
    enum class Cell : quint8 { Other, Date, Time, Weight, Height };

    PlainRow() = default;
    // The date at at, and its time if it has one; where the date's text
    // ends, or null when it is no plain date.
    const char* readDate(const char* at, const char* end, ImportRow& row);
    // The end of a number's text from at on: digits and decimal separators.
    const char* numberEnd(const char* at, const char* end, bool quoted) const;

    std::vector<Cell> m_cells; // of the columns up to the last one read
    int m_count = 0;           // the header's cells: a row with more is not plain
    char m_separator = ',';
    UnitFactor m_heightUnit = kSameUnit;
    // The date read last, which the rows below mostly repeat.
    char m_lastDate[10] = {};
    qint16 m_lastYear = 0;
    quint8 m_lastMonth = 0;
    quint8 m_lastDay = 0;
    qint32 m_lastJulian = 0; // 0 while none was read
};
