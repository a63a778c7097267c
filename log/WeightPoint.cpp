#include "WeightPoint.h"

#include <cmath>

namespace {

// The digits of text[from, from + count) as a number, -1 when any is not a digit.
int digitsAt(QByteArrayView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

bool WeightPoint::usable() const
{
    return date.isValid() && std::isfinite(weightKg) && weightKg > 0;
}

QDate WeightPoint::dateFromLog(QByteArrayView text)
{
    if (text.size() != 10 || text[4] != '_' || text[7] != '_')
        return {};
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    if (year < 0 || month < 0 || day < 0)
        return {};
    return QDate(year, month, day); // invalid for a month or day that does not exist
}

QTime WeightPoint::timeFromLog(QByteArrayView text)
{
    if (text.size() != 5 || text[2] != ':')
        return {};
    const int hour = digitsAt(text, 0, 2);
    const int minute = digitsAt(text, 3, 2);
    if (hour < 0 || minute < 0)
        return {};
    return QTime(hour, minute);
}
