/*
 * Takes log lines apart by their commas and builds new ones, all on raw bytes. The height lookups
 * rest on one comma search, and where it finds nothing they give a default or the empty text
 * rather than an error. Writing joins ready-made texts to a date and time formatted here. No state
 * is kept, so calls may come in any order.
 */
#include "LogRecord.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

// Earlier versions held the height in a 64-byte C string.
constexpr qsizetype kMaxHeightLength = 63;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// White space as the C locale's isspace sees it.
bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

QByteArray ExtractField5(QByteArrayView line)
{
    // A record starts with a comma, so field 4 is the height: ",7,2024_01_05,08:30,170,65.5,22.7"
    // gives "170".
    const std::optional<QByteArrayView> field = FieldAfterComma(line, 4);
    if (!field)
        return QByteArrayLiteral("0");
    return field->toByteArray();
}

QByteArray HeightFromLastLine(QByteArrayView lastLine)
{
    // A line with too few commas arrives here as "0" and passes the digit check, so the result is
    // "0" and not the empty text.
    const QByteArray field = ExtractField5(lastLine);
    if (field.isEmpty() || field.size() > kMaxHeightLength)
        return {};
    for (const char c : field) {
        if (!isDigit(c) && c != '.')
            return {};
    }
    return field;
}

std::optional<QByteArrayView> FieldAfterComma(QByteArrayView line, int index)
{
    qsizetype start = 0;
    for (int commas = 0; commas < index; ++commas) {
        const qsizetype comma = line.indexOf(',', start);
        if (comma < 0)
            return std::nullopt;
        start = comma + 1;
    }
    // A field with no comma behind it is not found: index 6 of a record, its BMI, gives none.
    const qsizetype end = line.indexOf(',', start);
    if (end < 0)
        return std::nullopt;
    return line.sliced(start, end - start);
}

int LeadingNumber(QByteArrayView text)
{
    qsizetype i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    qint64 value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        // Stopping here keeps qint64 from overflowing on a long run of digits: "99999999999" stops
        // at 9999999999 and is clamped to 2147483647.
        if (value > qint64(INT_MAX) + 1)
            break;
    }
    if (negative)
        value = -value;
    return int(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}

QByteArray DateText(const QDateTime& now)
{
    return DateText(now.toLocalTime().date());
}

QByteArray TimeText(const QDateTime& now)
{
    return TimeText(now.toLocalTime().time());
}

QByteArray DateText(QDate date)
{
    char text[32];
    std::snprintf(text, sizeof text, "%4d_%02d_%02d", date.year(), date.month(), date.day());
    return text;
}

QByteArray TimeText(QTime time)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", time.hour(), time.minute());
    return text;
}

bool HoldsLineBreak(QByteArrayView text)
{
    return text.contains('\r') || text.contains('\n');
}

QByteArray RecordText(qint64 sequence, const QDateTime& now, QByteArrayView height,
                      QByteArrayView weight, QByteArrayView bmi)
{
    QByteArray record;
    record.reserve(40 + height.size() + weight.size() + bmi.size());
    record += ',';
    record += QByteArray::number(sequence);
    record += ',';
    record += DateText(now);
    record += ',';
    record += TimeText(now);
    record += ',';
    record += height;
    record += ',';
    record += weight;
    record += ',';
    record += bmi;
    record += "\r\n";
    return record;
}
