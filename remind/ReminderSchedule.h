#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>

#include <optional>

// When the daily reminder speaks: a time of day on chosen days of the week.
// The systemd timer holds it as its OnCalendar line, which is also where it
// is read back from, so that the timer stays the one place it is kept.
class ReminderSchedule
{
public:
    // Bit (day - 1) for each Qt::DayOfWeek, Monday first.
    static constexpr quint8 kEveryDay = 0x7F;

    ReminderSchedule() = default;
    ReminderSchedule(QTime time, quint8 days) : m_time(time), m_days(days) {}

    // What the dialog offers at first: 07:30, every day.
    static ReminderSchedule defaults();

    QTime time() const { return m_time; }
    quint8 days() const { return m_days; }
    bool onDay(Qt::DayOfWeek day) const { return m_days & (1u << (day - 1)); }
    void setDay(Qt::DayOfWeek day, bool on);

    // Why this schedule cannot be written into the timer, empty when it can.
    QString refusal() const;

    // The timer's OnCalendar value: "Mon..Fri *-*-* 07:30:00"; every day has
    // no day part. Runs of three days or more are written as ranges.
    QString onCalendar() const;
    // The schedule of an OnCalendar value as onCalendar() writes it (a day
    // list of names and ranges, a date of *-*-*, a time of hours and
    // minutes); none for any other.
    static std::optional<ReminderSchedule> fromOnCalendar(QStringView value);

    // Whether the time of a chosen day has come on the day of now: a start
    // that catches up a time missed on an earlier day is not.
    bool dueAt(const QDateTime& now) const;

    bool operator==(const ReminderSchedule&) const = default;

private:
    QTime m_time;
    quint8 m_days = 0;
};
