/*
 * Turns a date text into a year, two numbers and the minutes of the day, or into nothing when part
 * of it does not fit. One Scan moves over the bytes from front to back: read() picks the form of
 * the date by its count of leading digits, then readClock() and readZone() each carry on where the
 * step before stopped. Text left over at the end refuses the whole. A date with its year last
 * leaves with orderOpen set, its day and month still undecided.
 */
#include "ImportDate.h"

#include <QDateTime>

namespace {

constexpr int kFirstYear = 1900;
// Four digits cannot exceed this, but turning UTC into local time can: 9999-12-31T23:00Z is
// already the year 10000 nine hours east.
constexpr int kLastYear = 9999;

// Reads the text from the front, one piece at a time.
class Scan
{
public:
    explicit Scan(QByteArrayView text)
        : m_text(text)
    {
    }

    bool atEnd() const { return m_at >= m_text.size(); }
    // The end reads as '\0', so callers can test for a digit, sign or separator without a bounds
    // check of their own.
    char peek() const { return atEnd() ? '\0' : m_text[m_at]; }
    bool take(char c)
    {
        if (peek() != c)
            return false;
        ++m_at;
        return true;
    }
    // Digits at the front: how many, and their value.
    int digits(qint64& value, int most = 14)
    {
        value = 0;
        int n = 0;
        while (n < most && peek() >= '0' && peek() <= '9') {
            value = value * 10 + (m_text[m_at] - '0');
            ++m_at;
            ++n;
        }
        return n;
    }
    int blanks()
    {
        int n = 0;
        while (peek() == ' ') {
            ++m_at;
            ++n;
        }
        return n;
    }
    // A word at the front, in either case.
    bool takeWord(const char* word)
    {
        qsizetype i = 0;
        for (; word[i] != '\0'; ++i) {
            if (m_at + i >= m_text.size() || (m_text[m_at + i] | 0x20) != word[i])
                return false;
        }
        m_at += i;
        return true;
    }

private:
    QByteArrayView m_text;
    qsizetype m_at = 0;
};

// Offset from UTC in seconds; none when no zone is written here.
bool readZone(Scan& scan, std::optional<int>& offset)
{
    offset.reset();
    if (scan.take('Z') || scan.take('z')) {
        offset = 0;
        return true;
    }
    const char sign = scan.peek();
    if (sign != '+' && sign != '-')
        return true;
    scan.take(sign);
    qint64 hours = 0;
    qint64 minutes = 0;
    if (scan.digits(hours, 2) != 2)
        return false;
    scan.take(':');
    if (!scan.atEnd() && scan.digits(minutes, 2) != 2)
        return false;
    if (hours > 14 || minutes > 59)
        return false;
    offset = int((sign == '-' ? -1 : 1) * (hours * 3600 + minutes * 60));
    return true;
}

// H:MM[:SS[.fff]] [AM|PM]; the minutes of the day.
std::optional<int> readClock(Scan& scan)
{
    qint64 hour = 0;
    qint64 minute = 0;
    const int hourDigits = scan.digits(hour, 2);
    if (hourDigits == 0 || !scan.take(':') || scan.digits(minute, 2) != 2)
        return std::nullopt;
    if (scan.take(':')) {
        qint64 second = 0;
        // A leap second is let through as 60. Seconds and fractions are checked for form, then
        // dropped.
        if (scan.digits(second, 2) != 2 || second > 60)
            return std::nullopt;
        if (scan.take('.') || scan.take(',')) {
            qint64 fraction = 0;
            if (scan.digits(fraction, 9) == 0)
                return std::nullopt;
        }
    }
    scan.blanks();
    const bool am = scan.takeWord("am") || scan.takeWord("a.m.");
    const bool pm = !am && (scan.takeWord("pm") || scan.takeWord("p.m."));
    if (am || pm) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        // Twelve counts as zero before the half day is added: 12:05 AM gives 5 minutes, 12:05 PM
        // gives 725.
        hour = hour % 12 + (pm ? 12 : 0);
    }
    if (hour > 23 || minute > 59)
        return std::nullopt;
    return int(hour * 60 + minute);
}

} // namespace

std::optional<ImportDate> ImportDate::read(QByteArrayView text, const QTimeZone& zone)
{
    Scan scan(text);
    ImportDate date;
    qint64 a = 0;
    qint64 b = 0;
    qint64 c = 0;
    // The count of digits alone chooses the form: 8, 12 or 14 for a compact date, 4 for the year
    // first, 1 or 2 for the year last.
    const int leading = scan.digits(a);
    if (leading == 8 || leading == 12 || leading == 14) {
        // yyyyMMdd[HHmm[ss]]
        const QByteArrayView d = text.first(leading);
        const auto number = [&](int from, int length) {
            int v = 0;
            for (int i = from; i < from + length; ++i)
                v = v * 10 + (d[i] - '0');
            return v;
        };
        date.year = qint16(number(0, 4));
        date.first = quint8(number(4, 2));
        date.second = quint8(number(6, 2));
        if (leading >= 12) {
            const int hour = number(8, 2);
            const int minute = number(10, 2);
            if (hour > 23 || minute > 59)
                return std::nullopt;
            date.minutes = qint16(hour * 60 + minute);
        }
    } else if (leading == 4) {
        const char separator = scan.peek();
        if ((separator != '-' && separator != '/' && separator != '.') || !scan.take(separator))
            return std::nullopt;
        // The second separator must equal the first, so 2024-03/01 is refused.
        if (scan.digits(b, 2) == 0 || !scan.take(separator) || scan.digits(c, 2) == 0)
            return std::nullopt;
        date.year = qint16(a);
        date.first = quint8(b);
        date.second = quint8(c);
    } else if (leading == 1 || leading == 2) {
        const char separator = scan.peek();
        if ((separator != '-' && separator != '/' && separator != '.') || !scan.take(separator))
            return std::nullopt;
        if (scan.digits(b, 2) == 0 || !scan.take(separator) || scan.digits(c, 4) != 4)
            return std::nullopt;
        // Two numbers above 12 leave none for the month. 13/04/2024 passes and stays open too, as
        // such rows are what ImportPlan::finish() counts to find the order.
        if (a == 0 || b == 0 || a > 31 || b > 31 || (a > 12 && b > 12))
            return std::nullopt;
        // Which is the day is decided from the whole file.
        date.year = qint16(c);
        date.first = quint8(a);
        date.second = quint8(b);
        date.orderOpen = true;
    } else {
        return std::nullopt;
    }
    if (date.year < kFirstYear || date.year > kLastYear || date.first == 0 || date.second == 0 || date.first > 31
        || date.second > 31)
        return std::nullopt;
    // An open date cannot be checked against the calendar yet: 30/02/2024 passes here and is
    // refused once ImportPlan::resolve() knows the order.
    if (!date.orderOpen && !QDate::isValid(date.year, date.first, date.second))
        return std::nullopt;

    std::optional<int> offset;
    // Negative minutes mean that no time has been read. The compact forms of 12 and 14 digits have
    // theirs already and go straight on to the zone.
    if (date.minutes < 0 && !scan.atEnd()) {
        if (!scan.take('T') && !scan.take('t') && scan.blanks() == 0)
            return std::nullopt;
        const std::optional<int> clock = readClock(scan);
        if (!clock)
            return std::nullopt;
        date.minutes = qint16(*clock);
    }
    scan.blanks();
    if (!readZone(scan, offset))
        return std::nullopt;
    scan.blanks();
    if (!scan.atEnd())
        return std::nullopt;
    // Only a time in UTC is moved to the given zone: 2024-03-01T23:30Z becomes 2 March, 510
    // minutes, nine hours east. With another offset, or none, the clock stays as written. An open
    // date is left alone, since moving past midnight needs a known month.
    if (offset == 0 && date.minutes >= 0 && !date.orderOpen) {
        const QDateTime utc(QDate(date.year, date.first, date.second), QTime(date.minutes / 60, date.minutes % 60),
                            QTimeZone::utc());
        const QDateTime local = utc.toTimeZone(zone);
        if (local.date().year() < kFirstYear || local.date().year() > kLastYear)
            return std::nullopt;
        date.year = qint16(local.date().year());
        date.first = quint8(local.date().month());
        date.second = quint8(local.date().day());
        date.minutes = qint16(local.time().hour() * 60 + local.time().minute());
    }
    return date;
}

// The text must be a clock time and nothing else but trailing blanks; a zone after it refuses it.
std::optional<int> ImportDate::readTime(QByteArrayView text)
{
    Scan scan(text);
    const std::optional<int> clock = readClock(scan);
    scan.blanks();
    if (!clock || !scan.atEnd())
        return std::nullopt;
    return clock;
}
