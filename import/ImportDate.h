#pragma once

#include <QByteArrayView>
#include <QTimeZone>

#include <optional>

// A date, with or without its time of day, as other programs write them:
//   2024-01-31, 2024-01-31 07:10, 2024-01-31T07:10:00.000+09:00, 2024-01-31 07:10:00 +0900,
//   2024/01/31, 2024/1/31 07:10, 2024.01.31,
//   31.01.2024, 31/01/2024, 01/31/2024, 1-31-2024 7:10 PM (day and month in either order),
//   20240131, 202401310710 (a scale's compact form).
// The seconds are kept: the earliest reading of a day is told by them, though
// the log keeps minutes. A time with a numeric offset (+0900, +00:00, +0000)
// is the clock of the place it was taken and stays as written: a phone writes
// its own local offset, +0000 in London too. Only a time marked as UTC itself
// (a literal Z or UTC) is put on the clock of the zone given, since whoever
// wrote it has turned the local time into UTC. Years from 1900 to 9999.
class ImportDate
{
public:
    // The years a date is read in.
    static constexpr int kFirstYear = 1900;
    static constexpr int kLastYear = 9999;
    // A time of day in seconds; a leap second (23:59:60) stays in its minute.
    static constexpr int secondsOf(int hour, int minute, int second)
    {
        return (hour * 60 + minute) * 60 + (second < 59 ? second : 59);
    }

    qint16 year = 0;
    quint8 first = 0;  // the month, or the first number where the order is open
    quint8 second = 0; // the day, or the second
    bool orderOpen = false;
    qint32 secondOfDay = -1; // time of day in seconds, -1 for none
    qint32 day = 0;      // the Julian day, where the order is not open

    // The whole text as a date; none when it is not one. Only ASCII is read.
    static std::optional<ImportDate> read(QByteArrayView text, const QTimeZone& zone);
    // The whole text as a time of day (07:10, 7:10:00, 7:10 pm), in seconds.
    static std::optional<int> readTime(QByteArrayView text);

    // A date as Japanese programs write it, 2024年1月31日, with a weekday in
    // brackets or not, and a time behind it or not (7:30, 7時30分, 午後7時);
    // full-width digits too. The time as readTime() gives it.
    static std::optional<ImportDate> readJapanese(QStringView text);
    // A time of day written the Japanese way (7時30分, 午前7時5分, 午後7:30), in seconds.
    static std::optional<int> readJapaneseTime(QStringView text);

    // A date and time written in UTC (a day whose order is known), as the
    // clock of to shows it: a zone's, or a fixed offset's.
    static ImportDate onClock(int year, int month, int day, int secondOfDay, const QTimeZone& to);
};
