#pragma once

#include <QtGlobal>

#include <chrono>

// The one arithmetic of the calendar below QDate: the standard library's,
// for the paths that go through millions of dates (the import's rows, the
// write of a large log), where QDate's checks of a calendar system cost.
// Julian days, as QDate::toJulianDay() counts them.
namespace CivilDate {

// 1970-01-01, where the standard calendar counts its days from.
constexpr qint64 kJulianDayOfEpoch = 2440588;

// The Julian day of a date of the (proleptic Gregorian) calendar, 0 for a
// day that is none (31 April, 29 February of a common year).
inline qint64 julianDay(int year, int month, int day)
{
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return 0;
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(unsigned(month)),
                                           std::chrono::day(unsigned(day))};
    return date.ok() ? std::chrono::sys_days(date).time_since_epoch().count() + kJulianDayOfEpoch : 0;
}

// The date of a Julian day.
inline std::chrono::year_month_day dateOf(qint64 julianDay)
{
    return std::chrono::year_month_day(std::chrono::sys_days(std::chrono::days(julianDay - kJulianDayOfEpoch)));
}

} // namespace CivilDate
