#include "PlainRow.h"

#include "CivilDate.h"
#include "ImportPlan.h"
#include "TableColumns.h"

#include <algorithm>
#include <cstring>

namespace {

// The years ImportDate reads.
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 9999;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int twoDigits(const char* at)
{
    return (at[0] - '0') * 10 + (at[1] - '0');
}

// As ImportDate counts a time: a leap second stays in its minute.
int secondsOf(int hour, int minute, int second)
{
    return (hour * 60 + minute) * 60 + std::min(second, 59);
}

// HH:MM at at, with :SS behind it or not; gives where it ends, null when
// there is no such time. hourDigits: 1 for H:MM too.
const char* readClock(const char* at, const char* end, int& seconds, bool oneHourDigit)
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
    seconds = secondsOf(hour, minute, second);
    return at;
}

} // namespace

std::optional<PlainRow> PlainRow::of(const TableColumns& columns, char separator)
{
    const bool kilograms = columns.weightUnit.numerator == kSameUnit.numerator
        && columns.weightUnit.decimals == kSameUnit.decimals;
    if (columns.date < 0 || columns.weight < 0 || columns.unit >= 0 || columns.metric >= 0 || columns.offset >= 0
        || !kilograms || columns.last() >= columns.count)
        return std::nullopt;
    PlainRow reader;
    reader.m_cells.assign(size_t(columns.last()) + 1, Cell::Other);
    const std::pair<int, Cell> read[] = {
        {columns.date, Cell::Date}, {columns.time, Cell::Time}, {columns.weight, Cell::Weight}, {columns.height, Cell::Height}};
    for (const auto& [column, cell] : read) {
        if (column < 0)
            continue;
        // A column chosen twice is read the general way.
        if (reader.m_cells[size_t(column)] != Cell::Other)
            return std::nullopt;
        reader.m_cells[size_t(column)] = cell;
    }
    reader.m_count = columns.count;
    reader.m_separator = separator;
    reader.m_heightUnit = columns.heightUnit;
    return reader;
}

const char* PlainRow::readDate(const char* at, const char* end, ImportRow& row)
{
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
        const qint64 julian = year >= kFirstYear && year <= kLastYear ? CivilDate::julianDay(year, month, day) : 0;
        if (julian == 0)
            return nullptr;
        std::memcpy(m_lastDate, at, sizeof m_lastDate);
        m_lastYear = qint16(year);
        m_lastMonth = quint8(month);
        m_lastDay = quint8(day);
        m_lastJulian = qint32(julian);
    }
    row.year = m_lastYear;
    row.first = m_lastMonth;
    row.second = m_lastDay;
    row.day = m_lastJulian;
    at += 10;
    if (at < end && (*at == ' ' || *at == 'T')) {
        int seconds = 0;
        at = readClock(at + 1, end, seconds, false);
        if (!at)
            return nullptr;
        row.secondOfDay = seconds;
    }
    return at;
}

const char* PlainRow::numberEnd(const char* at, const char* end, bool quoted) const
{
    // A comma outside quotes in a file of commas ends the cell.
    const bool commaIsDecimal = quoted || m_separator != ',';
    while (at < end && (isDigit(*at) || *at == '.' || (*at == ',' && commaIsDecimal)))
        ++at;
    return at;
}

bool PlainRow::read(QByteArrayView line, ImportRow& row)
{
    const char* at = line.data();
    const char* const end = at + line.size();
    ImportRow read;
    bool dated = false;
    QByteArrayView weight;
    QByteArrayView height;
    QByteArrayView time;
    for (int index = 0;; ++index) {
        if (index >= m_count)
            return false; // more cells than the header's
        const bool quoted = at < end && *at == '"';
        at += quoted ? 1 : 0;
        const Cell cell = size_t(index) < m_cells.size() ? m_cells[size_t(index)] : Cell::Other;
        const char* stop = nullptr;
        switch (cell) {
        case Cell::Date:
            stop = readDate(at, end, read);
            dated = stop != nullptr;
            break;
        case Cell::Weight:
            stop = numberEnd(at, end, quoted);
            weight = QByteArrayView(at, stop - at);
            break;
        case Cell::Height:
            stop = numberEnd(at, end, quoted);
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
    qint64 kg = 0;
    if (!PlainHundredths(weight, kg)) {
        const std::optional<qint64> decimal = DecimalHundredths(weight);
        if (!decimal)
            return false;
        kg = *decimal;
    }
    // 0 and above 500 kg are refused; 500 kg itself is looked at more closely.
    if (kg <= 0 || kg >= ImportPlan::kMostWeight)
        return false;
    read.weight = qint32(kg);
    if (!height.isEmpty()) {
        qint64 cm = 0;
        const bool plain = m_heightUnit.numerator == kSameUnit.numerator && m_heightUnit.decimals == kSameUnit.decimals
            && PlainHundredths(height, cm);
        if (!plain) {
            const std::optional<qint64> decimal = DecimalHundredths(height, m_heightUnit);
            if (!decimal)
                return false;
            cm = *decimal;
        }
        if (cm < 0 || cm > ImportRow::kMostHeight)
            return false;
        read.height = quint16(cm);
    }
    if (read.secondOfDay < 0 && !time.isEmpty()) {
        int seconds = 0;
        if (readClock(time.data(), time.data() + time.size(), seconds, true) != time.data() + time.size())
            return false;
        read.secondOfDay = seconds;
    }
    row = read;
    return true;
}
