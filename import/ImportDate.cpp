/*
 * Reads dates and times of day from text, giving nothing for text that is not wholly understood.
 * read() tries the fixed ISO shape first, then scans piece by piece: date, clock, zone, each step
 * starting where the last one stopped. The Japanese forms are matched by one pattern over folded
 * text instead. first and second hold month and day, except for dates such as 02/04/2026, which
 * keep the written order, set orderOpen and leave day unset. A time marked UTC on a settled date
 * is moved to the caller's zone, while one with a numeric offset stays as written.
 */
#include "ImportDate.h"

#include "CivilDate.h"

#include <QDateTime>
#include <QRegularExpression>


namespace {

// Reads the text from the front, one piece at a time.
class Scan
{
public:
    explicit Scan(QByteArrayView text)
        : m_text(text)
    {
    }

    bool atEnd() const { return m_at >= m_text.size(); }
    // The end reads as a null character, which equals no digit, sign or letter asked for, so the
    // callers need no bounds test.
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
        // Digits past most stay in the text: with most at 2, "123" gives 12 and leaves the 3.
        // Fourteen digits are enough for yyyyMMddHHmmss and fit a qint64.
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
        // word must be in lower case: 0x20 turns P into p and leaves the dot of "a.m." as it is.
        // m_at moves only after a whole match, so a failed try consumes nothing.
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

// What a time says of its zone.
enum class Zone : quint8 {
    None,    // nothing written: the clock of the place
    Offset,  // a numeric offset, +00:00 too: still the clock of the place
    Utc,     // Z or UTC: turned into UTC by whoever wrote it
};

// A zone behind a time, if one is written there; false for one that does not read.
bool readZone(Scan& scan, Zone& zone)
{
    zone = Zone::None;
    if (scan.take('Z') || scan.take('z') || scan.takeWord("utc")) {
        zone = Zone::Utc;
        scan.blanks();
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
    // +09, +0900 and +09:00 all read. The numbers are only checked for range; the offset is never
    // applied.
    if (!scan.atEnd() && scan.digits(minutes, 2) != 2)
        return false;
    if (hours > 14 || minutes > 59)
        return false;
    // UTC+09:00 is as much the place's clock as +09:00.
    zone = Zone::Offset;
    return true;
}

// H:MM[:SS[.fff]] [AM|PM]; the seconds of the day.
std::optional<int> readClock(Scan& scan)
{
    qint64 hour = 0;
    qint64 minute = 0;
    qint64 second = 0;
    const int hourDigits = scan.digits(hour, 2);
    if (hourDigits == 0 || !scan.take(':') || scan.digits(minute, 2) != 2)
        return std::nullopt;
    if (scan.take(':')) {
        if (scan.digits(second, 2) != 2 || second > 60)
            return std::nullopt;
        if (scan.take('.') || scan.take(',')) {
            // The fraction must have digits but is dropped: the result is in whole seconds.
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
        // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
        hour = hour % 12 + (pm ? 12 : 0);
    }
    if (hour > 23 || minute > 59)
        return std::nullopt;
    return ImportDate::secondsOf(int(hour), int(minute), int(second));
}

} // namespace

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int twoDigits(const char* at)
{
    return (at[0] - '0') * 10 + (at[1] - '0');
}

// YYYY-MM-DD, with HH:MM or HH:MM:SS behind a blank or a T: how most programs
// write a date, read without the general scan.
std::optional<ImportDate> readIso(QByteArrayView text)
{
    const qsizetype n = text.size();
    const char* t = text.data();
    // The length is tested first, so the fixed positions read below lie within the text. Nothing
    // returned here means another shape, which read() then scans in full.
    if ((n != 10 && n != 16 && n != 19) || t[4] != '-' || t[7] != '-')
        return std::nullopt;
    if (!isDigit(t[0]) || !isDigit(t[1]) || !isDigit(t[2]) || !isDigit(t[3]) || !isDigit(t[5]) || !isDigit(t[6])
        || !isDigit(t[8]) || !isDigit(t[9]))
        return std::nullopt;
    ImportDate date;
    date.year = qint16(twoDigits(t) * 100 + twoDigits(t + 2));
    date.first = quint8(twoDigits(t + 5));
    date.second = quint8(twoDigits(t + 8));
    if (n == 10)
        return date;
    if ((t[10] != ' ' && t[10] != 'T') || t[13] != ':' || !isDigit(t[11]) || !isDigit(t[12]) || !isDigit(t[14])
        || !isDigit(t[15]))
        return std::nullopt;
    if (n == 19 && (t[16] != ':' || !isDigit(t[17]) || !isDigit(t[18]) || twoDigits(t + 17) > 60))
        return std::nullopt;
    const int hour = twoDigits(t + 11);
    const int minute = twoDigits(t + 14);
    if (hour > 23 || minute > 59)
        return std::nullopt;
    date.secondOfDay = ImportDate::secondsOf(hour, minute, n == 19 ? twoDigits(t + 17) : 0);
    return date;
}

} // namespace

std::optional<ImportDate> ImportDate::read(QByteArrayView text, const QTimeZone& zone)
{
    if (std::optional<ImportDate> iso = readIso(text)) {
        // readIso() has only looked at digits, so the calendar is asked here; a Julian day of 0 is
        // taken to mean no such date.
        iso->day = qint32(CivilDate::julianDay(iso->year, iso->first, iso->second));
        if (iso->year >= ImportDate::kFirstYear && iso->year <= ImportDate::kLastYear && iso->day != 0)
            return iso;
        return std::nullopt;
    }
    Scan scan(text);
    ImportDate date;
    qint64 a = 0;
    qint64 b = 0;
    qint64 c = 0;
    // The number of digits in front decides the form: 8, 12 or 14 for an unseparated date, 4 for a
    // year first, 1 or 2 for a day or month first.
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
            const int second = leading == 14 ? number(12, 2) : 0;
            if (hour > 23 || minute > 59 || second > 60)
                return std::nullopt;
            date.secondOfDay = ImportDate::secondsOf(hour, minute, second);
        }
    } else if (leading == 4) {
        // The same separator must come twice, so 2024/05-10 is refused.
        const char separator = scan.peek();
        if ((separator != '-' && separator != '/' && separator != '.') || !scan.take(separator))
            return std::nullopt;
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
        // One of the two must be able to be the month. 13/14/2026 is refused; 25/04/2026 passes
        // and stays open, though only one reading fits.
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
    if (date.year < ImportDate::kFirstYear || date.year > ImportDate::kLastYear || date.first == 0
        || date.second == 0 || date.first > 31 || date.second > 31)
        return std::nullopt;
    if (!date.orderOpen) {
        date.day = qint32(CivilDate::julianDay(date.year, date.first, date.second));
        if (date.day == 0)
            return std::nullopt;
    }

    Zone written = Zone::None;
    // A time already taken from the unseparated form is not looked for again. Otherwise a T or at
    // least one blank must part date and clock.
    if (date.secondOfDay < 0 && !scan.atEnd()) {
        if (!scan.take('T') && !scan.take('t') && scan.blanks() == 0)
            return std::nullopt;
        const std::optional<int> clock = readClock(scan);
        if (!clock)
            return std::nullopt;
        date.secondOfDay = *clock;
    }
    scan.blanks();
    if (!readZone(scan, written))
        return std::nullopt;
    scan.blanks();
    if (!scan.atEnd())
        return std::nullopt;
    // Moving to the zone can change the day, and at the edge the year, so the range is tested
    // again: 2024-05-10T22:00Z at nine hours ahead becomes 2024-05-11 07:00. An open date has no
    // known day to move from and keeps its clock.
    if (written == Zone::Utc && date.secondOfDay >= 0 && !date.orderOpen) {
        date = onClock(date.year, date.first, date.second, date.secondOfDay, zone);
        if (date.year < ImportDate::kFirstYear || date.year > ImportDate::kLastYear)
            return std::nullopt;
    }
    return date;
}

ImportDate ImportDate::onClock(int year, int month, int day, int secondOfDay, const QTimeZone& to)
{
    const QDateTime utc(QDate(year, month, day), QTime::fromMSecsSinceStartOfDay(secondOfDay * 1000), QTimeZone::utc());
    const QDateTime local = utc.toTimeZone(to);
    ImportDate date;
    date.year = qint16(local.date().year());
    date.first = quint8(local.date().month());
    date.second = quint8(local.date().day());
    date.secondOfDay = local.time().msecsSinceStartOfDay() / 1000;
    date.day = qint32(local.date().toJulianDay());
    return date;
}

std::optional<int> ImportDate::readTime(QByteArrayView text)
{
    Scan scan(text);
    const std::optional<int> clock = readClock(scan);
    scan.blanks();
    if (!clock || !scan.atEnd())
        return std::nullopt;
    return clock;
}

namespace {

// 午前/午後, the hour, and its minutes and seconds with 時分秒 or colons.
constexpr char16_t kJapaneseTime[] =
    u"(午前|午後|AM|PM)?\\s*(\\d{1,2})(?:時\\s*(?:(\\d{1,2})分\\s*(?:(\\d{1,2})秒)?)?|:(\\d{2})(?::(\\d{2}))?)\\s*(AM|PM)?";

// The seconds of the day of the time a match of kJapaneseTime found from group first on.
std::optional<int> japaneseTime(const QRegularExpressionMatch& match, int first)
{
    // From first on the groups are: half of the day in front, hour, minute and second with 分 and
    // 秒, minute and second with colons, AM or PM behind. Only one of the two notations matches, so
    // the empty one gives way to the other.
    const QString half = match.captured(first).isEmpty() ? match.captured(first + 6) : match.captured(first);
    int hour = match.captured(first + 1).toInt();
    const QString minuteText = match.captured(first + 2).isEmpty() ? match.captured(first + 4) : match.captured(first + 2);
    const QString secondText = match.captured(first + 3).isEmpty() ? match.captured(first + 5) : match.captured(first + 3);
    // Missing minutes or seconds are empty and convert to 0: 午後3時 is 3 + 12 = 15:00.
    const int minute = minuteText.toInt();
    const int second = secondText.toInt();
    if (!half.isEmpty()) {
        if (hour > 12)
            return std::nullopt;
        // 午前0時 and 午後0時 are how Japanese clocks say midnight and noon; 12 AM/PM as in English.
        hour = hour % 12 + (half == u"午後" || half == u"PM" ? 12 : 0);
    }
    if (hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    return ImportDate::secondsOf(hour, minute, second);
}

QString folded(QStringView text)
{
    // NFKC folding turns full-width digits, colons and letters into ASCII, and upper case leaves
    // the pattern one spelling of AM and PM: ７：３０ｐｍ becomes 7:30PM.
    return text.toString().normalized(QString::NormalizationForm_KC).trimmed().toUpper();
}

} // namespace

std::optional<ImportDate> ImportDate::readJapanese(QStringView text)
{
    // Compiled once. Groups 1 to 3 are the date, so the time's groups start at 4; a day of the
    // week in brackets is accepted and not compared with the date.
    static const QRegularExpression pattern(
        QStringLiteral(u"^(\\d{4})\\s*年\\s*(\\d{1,2})\\s*月\\s*(\\d{1,2})\\s*日\\s*(?:\\(\\S{1,3}\\))?(?:\\s*%1)?$")
            .arg(QStringView(kJapaneseTime)));
    const QRegularExpressionMatch match = pattern.match(folded(text));
    if (!match.hasMatch())
        return std::nullopt;
    ImportDate date;
    const int year = match.captured(1).toInt();
    date.year = qint16(year);
    date.first = quint8(match.captured(2).toInt());
    date.second = quint8(match.captured(3).toInt());
    date.day = qint32(CivilDate::julianDay(year, date.first, date.second));
    if (year < ImportDate::kFirstYear || year > ImportDate::kLastYear || date.day == 0)
        return std::nullopt;
    // Group 5 is the hour, which a time must have, while group 4 may be empty without 午前 or 午後.
    if (match.hasCaptured(5) && !match.captured(5).isEmpty()) {
        const std::optional<int> seconds = japaneseTime(match, 4);
        if (!seconds)
            return std::nullopt;
        date.secondOfDay = *seconds;
    }
    return date;
}

std::optional<int> ImportDate::readJapaneseTime(QStringView text)
{
    // Without a date in front the time's groups start at 1. A bare number does not match, since 時
    // or a colon must follow the hour.
    static const QRegularExpression pattern(QStringLiteral("^%1$").arg(QStringView(kJapaneseTime)));
    const QRegularExpressionMatch match = pattern.match(folded(text));
    return match.hasMatch() ? japaneseTime(match, 1) : std::nullopt;
}
