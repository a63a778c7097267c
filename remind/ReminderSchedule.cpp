/*
 * Converts between a schedule, held as a time of day and a set of weekday bits, and the value of a
 * systemd OnCalendar line. Writing and parsing share one table of day names and one date word, so
 * a schedule that refusal() passes comes back equal from its own text, as long as its time has no
 * seconds. The parser takes this narrow form and answers other values with none.
 */
#include "ReminderSchedule.h"

#include "ReminderTexts.h"

#include <QStringList>

#include <array>

namespace {

// systemd's English day names, Monday first as Qt::DayOfWeek counts.
constexpr std::array<const char*, 7> kDayNames = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const QString kAnyDate = QStringLiteral("*-*-*");

int dayIndex(QStringView name)
{
    for (int i = 0; i < int(kDayNames.size()); ++i) {
        if (name == QLatin1StringView(kDayNames[i]))
            return i;
    }
    return -1;
}

// "Mon,Wed..Fri" as bits; none when a part is no day or a range runs backwards.
std::optional<quint8> daysOf(QStringView list)
{
    quint8 days = 0;
    for (QStringView part : list.split(u',')) {
        const qsizetype dots = part.indexOf(u"..");
        const int first = dayIndex(dots < 0 ? part : part.left(dots));
        const int last = dots < 0 ? first : dayIndex(part.mid(dots + 2));
        // An unknown name is -1, so an unknown last day also falls below a known first one.
        // "Fri..Mon" gives 4 and 0 and fails here.
        if (first < 0 || last < first)
            return std::nullopt;
        for (int i = first; i <= last; ++i)
            days |= quint8(1u << i);
    }
    return days;
}

} // namespace

ReminderSchedule ReminderSchedule::defaults()
{
    return {QTime(7, 30), kEveryDay};
}

void ReminderSchedule::setDay(Qt::DayOfWeek day, bool on)
{
    const quint8 bit = quint8(1u << (day - 1));
    m_days = on ? quint8(m_days | bit) : quint8(m_days & ~bit);
}

QString ReminderSchedule::refusal() const
{
    if (!m_time.isValid())
        return ReminderTexts::noTime();
    // The mask leaves out bit 7, which belongs to no day: a set with just that bit counts as
    // empty.
    if ((m_days & kEveryDay) == 0)
        return ReminderTexts::noDays();
    return {};
}

QString ReminderSchedule::onCalendar() const
{
    QStringList parts;
    for (int i = 0; i < 7;) {
        if (!(m_days & (1u << i))) {
            ++i;
            continue;
        }
        int last = i;
        while (last + 1 < 7 && (m_days & (1u << (last + 1))))
            ++last;
        // Monday to Friday has i = 0 and last = 4 and becomes "Mon..Fri"; Saturday and Sunday
        // differ by 1 and become "Sat,Sun".
        if (last - i >= 2) {
            parts << QStringLiteral("%1..%2").arg(QLatin1StringView(kDayNames[i]), QLatin1StringView(kDayNames[last]));
        } else {
            for (int j = i; j <= last; ++j)
                parts << QLatin1StringView(kDayNames[j]);
        }
        i = last + 1;
    }
    const QString time = m_time.toString(QStringLiteral("HH:mm:00"));
    if ((m_days & kEveryDay) == kEveryDay)
        return kAnyDate + u' ' + time;
    return parts.join(u',') + u' ' + kAnyDate + u' ' + time;
}

std::optional<ReminderSchedule> ReminderSchedule::fromOnCalendar(QStringView value)
{
    const QList<QStringView> words = value.trimmed().split(u' ', Qt::SkipEmptyParts);
    // Two words carry no day list and three put it first; either way the date is the last word but
    // one.
    if (words.size() < 2 || words.size() > 3 || words[words.size() - 2] != kAnyDate)
        return std::nullopt;
    const QTime time = QTime::fromString(words.last().toString(), QStringLiteral("HH:mm:ss"));
    if (!time.isValid() || time.second() != 0)
        return std::nullopt;
    const std::optional<quint8> days = words.size() == 3 ? daysOf(words.first()) : std::optional<quint8>(kEveryDay);
    if (!days || *days == 0)
        return std::nullopt;
    return ReminderSchedule(time, *days);
}

bool ReminderSchedule::dueAt(const QDateTime& now) const
{
    return onDay(Qt::DayOfWeek(now.date().dayOfWeek())) && now.time() >= m_time;
}
