#pragma once

#include "CivilDate.h"
#include "Hundredths.h"
#include "ImportDate.h"
#include "ImportPlan.h"
#include "ImportRow.h"

#include <QByteArrayView>

#include <cstring>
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

    // Reads line (without its line end), the file's line number, into plan;
    // false, with nothing added, for a line of any other shape.
    bool read(QByteArrayView line, quint32 number, ImportPlan& plan);

private:
    enum class Cell : quint8 { Other, Date, Time, Weight, Height };

    PlainRow() = default;
    // The date at at (then in m_last...), and its time in seconds if it has
    // one; where the date's text ends, or null when it is no plain date.
    const char* readDate(const char* at, const char* end, int& seconds);
    // The number at at, digits with one decimal separator at most: where
    // its text ends, and in hundredths its value as PlainHundredths reads
    // it, -1 for one it does not read (which DecimalHundredths then reads).
    const char* readNumber(const char* at, const char* end, bool quoted, qint64& hundredths) const;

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

// Inline, as TableImport reads millions of rows with it: a row is then put
// together where it is kept, not first in memory of its own.
namespace PlainCells {

// Cells as ImportDate reads them: its digits, its seconds of a day.

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

inline int twoDigits(const char* at)
{
    return (at[0] - '0') * 10 + (at[1] - '0');
}

// HH:MM at at, with :SS behind it or not; gives where it ends, null when
// there is no such time. oneHourDigit: H:MM too.
[[gnu::always_inline]] inline const char* readClock(const char* at, const char* end, int& seconds, bool oneHourDigit)
{
    int hour = 0;
    if (end - at >= 2 && isDigit(at[0]) && isDigit(at[1])) {
        hour = twoDigits(at);
        at += 2;
    } else if (oneHourDigit && at < end && isDigit(at[0])) {
        hour = at[0] - '0';
        at += 1;
    } else {
        return nullptr;
    }
    if (end - at < 3 || at[0] != ':' || !isDigit(at[1]) || !isDigit(at[2]))
        return nullptr;
    const int minute = twoDigits(at + 1);
    at += 3;
    int second = 0;
    if (at < end && at[0] == ':') {
        if (end - at < 3 || !isDigit(at[1]) || !isDigit(at[2]))
            return nullptr;
        second = twoDigits(at + 1);
        at += 3;
    }
    if (hour > 23 || minute > 59 || second > 60)
        return nullptr;
    seconds = ImportDate::secondsOf(hour, minute, second);
    return at;
}

} // namespace PlainCells

[[gnu::always_inline]] inline const char* PlainRow::readDate(const char* at, const char* end, int& seconds)
{
    using namespace PlainCells;
    if (end - at < 10)
        return nullptr;
    const char separator = at[4];
    if ((separator != '-' && separator != '/' && separator != '.') || at[7] != separator)
        return nullptr;
    if (m_lastJulian == 0 || std::memcmp(at, m_lastDate, sizeof m_lastDate) != 0) {
        if (!isDigit(at[0]) || !isDigit(at[1]) || !isDigit(at[2]) || !isDigit(at[3]) || !isDigit(at[5])
            || !isDigit(at[6]) || !isDigit(at[8]) || !isDigit(at[9]))
            return nullptr;
        const int year = twoDigits(at) * 100 + twoDigits(at + 2);
        const int month = twoDigits(at + 5);
        const int day = twoDigits(at + 8);
        const qint64 julian = year >= ImportDate::kFirstYear && year <= ImportDate::kLastYear ? CivilDate::julianDay(year, month, day) : 0;
        if (julian == 0)
            return nullptr;
        std::memcpy(m_lastDate, at, sizeof m_lastDate);
        m_lastYear = qint16(year);
        m_lastMonth = quint8(month);
        m_lastDay = quint8(day);
        m_lastJulian = qint32(julian);
    }
    at += 10;
    if (at < end && (*at == ' ' || *at == 'T'))
        return readClock(at + 1, end, seconds, false);
    return at;
}

inline const char* PlainRow::readNumber(const char* at, const char* end, bool quoted, qint64& hundredths) const
{
    // A comma outside quotes in a file of commas ends the cell.
    const bool commaIsDecimal = quoted || m_separator != ',';
    const char* stop = at;
    quint64 value = 0;
    int decimals = -1;
    for (; stop < end; ++stop) {
        const unsigned digit = unsigned(quint8(*stop)) - unsigned('0');
        if (digit <= 9) {
            value = value * 10 + digit;
            decimals += decimals >= 0 ? 1 : 0;
        } else if ((*stop == '.' || (*stop == ',' && commaIsDecimal)) && decimals < 0) {
            decimals = 0;
        } else {
            break;
        }
    }
    const qsizetype length = stop - at;
    // As PlainHundredths: twelve characters at most, two decimals, no separator alone.
    if (length == 0 || length > 12 || decimals > 2 || (decimals == 0 && length == 1))
        hundredths = -1;
    else
        hundredths = qint64(decimals <= 0 ? value * 100 : decimals == 1 ? value * 10 : value);
    return stop;
}

inline bool PlainRow::read(QByteArrayView line, quint32 number, ImportPlan& plan)
{
    const char* at = line.data();
    const char* const end = at + line.size();
    bool dated = false;
    int seconds = -1;
    QByteArrayView weight;
    QByteArrayView height;
    QByteArrayView time;
    qint64 kg = -1;
    qint64 cm = -1;
    for (int index = 0;; ++index) {
        if (index >= m_count)
            return false; // more cells than the header's
        const bool quoted = at < end && *at == '"';
        at += quoted ? 1 : 0;
        const Cell cell = size_t(index) < m_cells.size() ? m_cells[size_t(index)] : Cell::Other;
        const char* stop = nullptr;
        switch (cell) {
        case Cell::Date:
            stop = readDate(at, end, seconds);
            dated = stop != nullptr;
            break;
        case Cell::Weight:
            stop = readNumber(at, end, quoted, kg);
            weight = QByteArrayView(at, stop - at);
            break;
        case Cell::Height:
            stop = readNumber(at, end, quoted, cm);
            height = QByteArrayView(at, stop - at);
            break;
        case Cell::Time:
        case Cell::Other:
            if (quoted) {
                stop = static_cast<const char*>(std::memchr(at, '"', size_t(end - at)));
            } else {
                for (stop = at; stop < end && *stop != m_separator; ++stop) {
                    if (*stop == '"')
                        return false;
                }
            }
            if (stop && cell == Cell::Time)
                time = QByteArrayView(at, stop - at);
            break;
        }
        if (!stop)
            return false;
        // The cell ends here: at its closing quote, then the separator or the line's end.
        if (quoted) {
            if (stop == end || *stop != '"')
                return false;
            ++stop;
        }
        if (stop == end)
            break;
        if (*stop != m_separator)
            return false;
        at = stop + 1;
    }
    if (!dated || weight.isEmpty())
        return false;
    if (kg < 0) {
        const std::optional<qint64> decimal = DecimalHundredths(weight);
        if (!decimal)
            return false;
        kg = *decimal;
    }
    // 0 and above 500 kg are refused; 500 kg itself is looked at more closely.
    if (kg <= 0 || kg >= ImportPlan::kMostWeight)
        return false;
    if (height.isEmpty()) {
        cm = 0;
    } else if (cm < 0 || m_heightUnit != kSameUnit) {
        const std::optional<qint64> decimal = DecimalHundredths(height, m_heightUnit);
        if (!decimal || *decimal < 0 || *decimal > ImportRow::kMostHeight)
            return false;
        cm = *decimal;
    } else if (cm > ImportRow::kMostHeight) {
        return false;
    }
    if (seconds < 0 && !time.isEmpty()
        && PlainCells::readClock(time.data(), time.data() + time.size(), seconds, true) != time.data() + time.size())
        return false;
    plan.addRead(number, m_lastJulian, m_lastYear, m_lastMonth, m_lastDay, seconds, qint32(kg), quint16(cm));
    return true;
}
