#include "LogPlacement.h"

#include "Bmi.h"
#include "CivilDate.h"
#include "DecimalDigits.h"
#include "FreshMemory.h"
#include "Hundredths.h"
#include "LogHistory.h"
#include "LogRecord.h"
#include "NumberCheck.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <limits>
#include <numeric>
#include <optional>
#include <vector>

namespace {

constexpr qint64 kMinutesPerDay = 24 * 60;
// The longest number text: 2147483647 and the sign of a hand-edited -2147483648.
constexpr int kMostNumber = 11;
// Room for a record's line: a number, the date and time, three numbers and CR LF.
constexpr int kMostLine = kMostNumber + 20 + 2 * kMostHundredthsChars + kMostBmiChars + 8;
// The weights whose texts are kept at once: 0.01 kg apart, 40.96 kg.
constexpr size_t kWeighedSlots = 4096;
// Each kept text is copied whole, as one move of this many bytes, whatever
// its length: room for ",06:50,172.5," or "123.45,12.345" many times over.
constexpr int kKeptChars = 32;
// The most a whole copy of a kept text writes past its end.
constexpr int kSpill = kKeptChars;
// A record's line as the records of a body's log mostly are:
// ",12345,2024_01_01,07:00,170,60.5,20.934" and CR LF.
constexpr qint64 kTypicalLine = 41;

qint64 keyOf(QDate day, QTime time)
{
    return day.toJulianDay() * kMinutesPerDay + time.msecsSinceStartOfDay() / 60000;
}

// A text of at most kKeptChars bytes, put down by copying all of its room:
// one fixed move costs less than working out how much to move.
struct KeptText {
    char text[kKeptChars] = {};
    qsizetype length = 0;

    char* put(char* to) const
    {
        std::memcpy(to, text, kKeptChars);
        return to + length;
    }
};

// Writes ",date,time,height,weight,bmi", everything of a new record behind
// its number. An import gives one record a day, in date order, mostly at one
// time of day and one height: each part is kept as text and only what
// differs from the record before is written anew.
class RecordFields
{
public:
    char* put(char* to, const NewRecord& record, qint64 height);

private:
    // A weight's text and its BMI's behind it, for one height; length 0
    // when they are too long to keep (never for a body's weight).
    struct Weighed {
        qint64 weight = -1;
        qint64 height = -1;
        KeptText text;
    };
    char* putDate(char* to, qint64 julianDay);
    char* putWeighed(char* to, qint64 weight, qint64 height);

    // ",YYYY_MM_" of the last day written, and its day.
    qint64 m_day = std::numeric_limits<qint64>::min();
    unsigned m_dayOfMonth = 0;
    KeptText m_date;
    // ",HH:MM,height," of the last record written.
    int m_minutes = -1;
    qint64 m_height = -1;
    KeptText m_timeAndHeight;
    // An import repeats a few hundred weights at one height, tens of
    // thousands of times: each pair is written and its BMI worked out once,
    // kept by the weight (a slot each, the last pair of the slot's weights).
    std::vector<Weighed> m_weighed = std::vector<Weighed>(kWeighedSlots);
};

char* RecordFields::putDate(char* to, qint64 julianDay)
{
    if (julianDay == m_day + 1 && m_dayOfMonth < 28) {
        ++m_dayOfMonth; // the next day of the same month: every month has its 28th
    } else if (julianDay != m_day) {
        const std::chrono::year_month_day date = CivilDate::dateOf(julianDay);
        const auto year = unsigned(int(date.year()));
        m_dayOfMonth = unsigned(date.day());
        char* at = m_date.text;
        *at++ = ',';
        at = DecimalDigits::writeTwo(at, year / 100 % 100);
        at = DecimalDigits::writeTwo(at, year % 100);
        *at++ = '_';
        at = DecimalDigits::writeTwo(at, unsigned(date.month()));
        *at++ = '_';
        m_date.length = at - m_date.text + 2;
    }
    m_day = julianDay;
    // The day goes straight to the line: the month's text is read back whole,
    // and a read that spans a byte just changed waits for it.
    to = m_date.put(to);
    DecimalDigits::writeTwo(to - 2, m_dayOfMonth);
    return to;
}

char* RecordFields::putWeighed(char* to, qint64 weight, qint64 height)
{
    Weighed& slot = m_weighed[size_t(quint64(weight) % kWeighedSlots)];
    if (slot.weight == weight && slot.height == height && slot.text.length > 0)
        return slot.text.put(to);
    char* const start = to;
    to = WriteHundredths(to, weight);
    *to++ = ',';
    // As an Add works it out from the texts written: n / 100 is the double
    // that the text of n hundredths reads as.
    to = WriteBmi(to, ComputeBmi(ToSingle(double(weight) / 100), ToSingle(double(height) / 100)));
    slot.weight = weight;
    slot.height = height;
    slot.text.length = to - start <= kKeptChars ? to - start : 0;
    std::memcpy(slot.text.text, start, size_t(slot.text.length));
    return to;
}

char* RecordFields::put(char* to, const NewRecord& record, qint64 height)
{
    to = putDate(to, record.day.toJulianDay());
    const int minutes = record.time.msecsSinceStartOfDay() / 60000;
    if (minutes != m_minutes || height != m_height) {
        char* at = m_timeAndHeight.text;
        *at++ = ',';
        at = DecimalDigits::writeTwo(at, unsigned(minutes / 60));
        *at++ = ':';
        at = DecimalDigits::writeTwo(at, unsigned(minutes % 60));
        *at++ = ',';
        at = WriteHundredths(at, height);
        *at++ = ',';
        m_timeAndHeight.length = at - m_timeAndHeight.text;
        m_minutes = minutes;
        m_height = height;
    }
    to = m_timeAndHeight.put(to);
    return putWeighed(to, record.weight, height);
}

// The numbers from the first new record on: each one more than the one
// before, as an Add numbers, stopping at the largest earlier versions hold.
// The text of a number's hundreds is kept, and only its last two digits are
// written for each one.
class Numbering
{
public:
    explicit Numbering(qint64 last)
        : m_number(std::min<qint64>(last, INT_MAX))
    {
    }

    // ",number" of the next record.
    char* putNext(char* to)
    {
        m_number = std::min<qint64>(m_number + 1, INT_MAX);
        if (m_number < 100) {
            *to++ = ',';
            if (m_number < 0) {
                *to++ = '-';
                return DecimalDigits::write(to, 0 - quint64(m_number));
            }
            return DecimalDigits::write(to, quint64(m_number));
        }
        const auto lastTwo = unsigned(m_number % 100);
        if (lastTwo == 0 || m_hundreds.length == 0) {
            char* const end = DecimalDigits::write(m_hundreds.text + 1, quint64(m_number));
            m_hundreds.text[0] = ',';
            m_hundreds.length = end - m_hundreds.text;
        }
        // As with the day: the kept text is read back whole, the two digits
        // written after it.
        to = m_hundreds.put(to);
        DecimalDigits::writeTwo(to - 2, lastTwo);
        return to;
    }

private:
    qint64 m_number;
    KeptText m_hundreds; // ",number" of a number of the hundred being written; none yet
};

} // namespace

LogPlacement::LogPlacement(const LogHistory& log, QList<NewRecord> records, float fallbackHeightCm)
    : m_log(log)
    , m_records(std::move(records))
    , m_outcomes(m_records.size())
{
    const qint64 fallbackHeight = PositiveHundredths(fallbackHeightCm);
    for (qsizetype row = 0; row < log.rowCount(); ++row) {
        const std::optional<LogHistory::Record> r = log.record(row);
        if (r) {
            m_entries.append({row, keyOf(r->day, r->at), r->weightHundredths(), r->heightHundredths(),
                              LeadingNumber(r->sequence), r->sequence.size()});
        }
    }
    const qsizetype entries = m_entries.size();
    const Entry* const entry = m_entries.constData();
    // The records of the log by date and time (file order among equals): for
    // the day's record, the last of the day, and the nearest heights.
    m_byKey.resize(static_cast<size_t>(entries));
    std::vector<qsizetype>& byKey = m_byKey;
    std::iota(byKey.begin(), byKey.end(), 0);
    // A log in date order, as nearly every log is, is in that order already.
    const auto earlier = [entry](qsizetype a, qsizetype b) { return entry[a].key < entry[b].key; };
    if (!std::is_sorted(byKey.cbegin(), byKey.cend(), earlier))
        std::stable_sort(byKey.begin(), byKey.end(), earlier);
    std::vector<qsizetype> withHeight;
    std::copy_if(byKey.cbegin(), byKey.cend(), std::back_inserter(withHeight),
                 [entry](qsizetype e) { return entry[e].height > 0; });
    // The earliest key from each entry to the end: the last entry not later
    // than a key is the last one from which on this is not later than it.
    std::vector<qint64> laterMin(static_cast<size_t>(entries));
    for (qsizetype e = entries - 1; e >= 0; --e)
        laterMin[e] = e + 1 < entries ? std::min(entry[e].key, laterMin[e + 1]) : entry[e].key;

    std::vector<qint64> keys(static_cast<size_t>(m_records.size()));
    const NewRecord* const given = m_records.constData();
    for (qsizetype i = 0; i < m_records.size(); ++i)
        keys[i] = keyOf(given[i].day, given[i].time);
    m_placed.reserve(size_t(m_records.size()));
    // Records given in date order, as an import gives them, need no sorting
    // and no list of their order: they are taken as given.
    std::vector<qsizetype> order;
    if (!std::is_sorted(keys.cbegin(), keys.cend())) {
        order.resize(keys.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&keys](qsizetype a, qsizetype b) { return keys[a] < keys[b]; });
    }

    // Taken earliest first, every search below only moves on. What each one
    // looks at next is kept at hand: most records pass all three by.
    Outcome* const outcomes = m_outcomes.data();
    const auto dayOf = [entry](qsizetype e) { return entry[e].key / kMinutesPerDay; };
    constexpr qint64 kNone = std::numeric_limits<qint64>::max();
    size_t dayAt = 0;    // into byKey: the first entry of a day not before the record's
    size_t heightAt = 0; // into withHeight: the first entry later than the record
    size_t placeAt = 0;  // into laterMin: the first entry whose rest is all later than the record
    const auto dayAtNow = [&] { return dayAt < byKey.size() ? dayOf(byKey[dayAt]) : kNone; };
    const auto heightKeyNow = [&] { return heightAt < withHeight.size() ? entry[withHeight[heightAt]].key : kNone; };
    const auto laterNow = [&] { return placeAt < laterMin.size() ? laterMin[placeAt] : kNone; };
    qint64 nextDay = dayAtNow();
    qint64 nextHeightKey = heightKeyNow();
    qint64 nextLater = laterNow();
    // The nearest earlier record's height, then the nearest later one's: of
    // the entry before heightAt, else of the one at it.
    qint64 logHeight = withHeight.empty() ? 0 : entry[withHeight.front()].height;
    qint64 lastDay = std::numeric_limits<qint64>::min();
    qsizetype lastBefore = 0;
    for (qsizetype n = 0; n < m_records.size(); ++n) {
        const qsizetype index = order.empty() ? n : order[size_t(n)];
        const NewRecord& record = given[index];
        Outcome& outcome = outcomes[index];
        const qint64 key = keys[index];
        const qint64 day = key / kMinutesPerDay;
        // In this order the records of a day come one after another.
        if (day == lastDay) {
            outcome.kind = Kind::SecondOfDay;
            continue;
        }
        lastDay = day;
        if (nextDay < day) {
            for (++dayAt; dayAt < byKey.size() && dayOf(byKey[dayAt]) < day;)
                ++dayAt;
            nextDay = dayAtNow();
        }
        if (nextHeightKey <= key) {
            for (++heightAt; heightAt < withHeight.size() && entry[withHeight[heightAt]].key <= key;)
                ++heightAt;
            nextHeightKey = heightKeyNow();
            logHeight = entry[withHeight[heightAt - 1]].height;
        }
        const qint64 fromLog = logHeight > 0 ? logHeight : fallbackHeight;
        outcome.logHeight = logHeight;
        if (nextDay == day) {
            // The day's records: one that says the same, else the last in file order.
            size_t end = dayAt;
            qsizetype last = byKey[dayAt];
            qsizetype same = -1;
            for (; end < byKey.size() && dayOf(byKey[end]) == day; ++end) {
                last = std::max(last, byKey[end]);
                if (same < 0 && says(entry[byKey[end]], record, key))
                    same = byKey[end];
            }
            const Entry& dayRecord = entry[same >= 0 ? same : last];
            outcome.logRow = dayRecord.row;
            if (dayRecord.height > 0)
                outcome.logHeight = dayRecord.height;
            if (same >= 0) {
                outcome.kind = Kind::KeptSame;
            } else if (end - dayAt > 1) {
                outcome.kind = Kind::KeptSeveral;
            } else if (!record.replacesSameDay) {
                outcome.kind = Kind::KeptDiffers;
            } else {
                outcome.height = record.height > 0 ? record.height : dayRecord.height > 0 ? dayRecord.height : fromLog;
                outcome.kind = outcome.height > 0 ? Kind::Replaced : Kind::NoHeight;
                if (outcome.kind == Kind::Replaced)
                    m_replacing.push_back(index);
            }
            continue;
        }
        outcome.height = record.height > 0 ? record.height : fromLog;
        if (outcome.height <= 0) {
            outcome.kind = Kind::NoHeight;
            continue;
        }
        outcome.kind = Kind::Inserted;
        if (nextLater <= key) {
            for (++placeAt; placeAt < laterMin.size() && laterMin[placeAt] <= key;)
                ++placeAt;
            nextLater = laterNow();
        }
        lastBefore = std::max(lastBefore, qsizetype(placeAt));
        m_placed.push_back({index, lastBefore, outcome.height});
    }
}

bool LogPlacement::says(const Entry& entry, const NewRecord& record, qint64 key)
{
    return entry.key == key && entry.weight == record.weight && (record.height <= 0 || record.height == entry.height);
}

qsizetype LogPlacement::sameInLog(const NewRecord& record) const
{
    const qint64 key = keyOf(record.day, record.time);
    const Entry* const entry = m_entries.constData();
    auto at = std::lower_bound(m_byKey.cbegin(), m_byKey.cend(), key,
                               [entry](qsizetype e, qint64 k) { return entry[e].key < k; });
    for (; at != m_byKey.cend() && entry[*at].key == key; ++at) {
        if (says(entry[*at], record, key))
            return entry[*at].row;
    }
    return -1;
}

bool LogPlacement::changesLog() const
{
    return std::any_of(m_outcomes.cbegin(), m_outcomes.cend(),
                       [](const Outcome& o) { return o.kind == Kind::Inserted || o.kind == Kind::Replaced; });
}

LogPlacement::Result LogPlacement::apply() const
{
    const QByteArray& bytes = m_log.bytes();
    Result result;
    result.rows = QList<qsizetype>(m_records.size(), -1);
    qsizetype* const rows = result.rows.data();
    // The replacing record of each entry, -1 for none.
    std::vector<qsizetype> replacement(static_cast<size_t>(m_entries.size()), -1);
    for (const qsizetype i : m_replacing) {
        const auto at = std::lower_bound(m_entries.cbegin(), m_entries.cend(), m_outcomes[i].logRow,
                                         [](const Entry& e, qsizetype row) { return e.row < row; });
        replacement[size_t(at - m_entries.cbegin())] = i;
    }
    const auto replaced = qint64(m_replacing.size());

    // Written through a pointer into room for the longest it can be: every
    // number of the log may grow to its longest, every record be the longest,
    // and the last text kept may be copied whole.
    const qint64 room = bytes.size() + 2 + (qint64(m_placed.size()) + replaced) * kMostLine
        + m_entries.size() * kMostNumber + kSpill;
    result.bytes = QByteArray(room, Qt::Uninitialized);
    char* const start = result.bytes.data();
    // What a line of a body's log mostly takes, rather than the most it can.
    PopulateForWriting(start, std::min(room, bytes.size() + (qint64(m_placed.size()) + replaced) * kTypicalLine));
    char* out = start;
    const char* const from = bytes.constData();
    // Bytes of the log are copied in runs, up to where something changes.
    qint64 copied = 0;
    const auto copyTo = [&](qint64 offset) {
        std::memcpy(out, from + copied, size_t(offset - copied));
        out += offset - copied;
        copied = offset;
    };
    std::optional<Numbering> numbering; // from the first new record on
    RecordFields recordFields;
    const NewRecord* const records = m_records.constData();
    const Outcome* const outcomes = m_outcomes.constData();
    size_t placed = 0;
    qsizetype outRow = 0;
    const auto writePlaced = [&](qsizetype before) {
        if (placed == m_placed.size() || m_placed[placed].before != before)
            return;
        if (!numbering)
            numbering.emplace(before > 0 ? m_entries[before - 1].number : 0);
        // Worked on in locals: every byte written could, for all the
        // compiler knows, be one of the variables outside, read back after it.
        Numbering& numbers = *numbering;
        char* to = out;
        qsizetype row = outRow;
        const Placed* each = m_placed.data() + placed;
        const Placed* const end = m_placed.data() + m_placed.size();
        for (; each != end && each->before == before; ++each) {
            to = numbers.putNext(to);
            to = recordFields.put(to, records[each->record], each->height);
            *to++ = '\r';
            *to++ = '\n';
            rows[each->record] = row++;
        }
        out = to;
        outRow = row;
        placed = size_t(each - m_placed.data());
    };

    qsizetype entry = 0;
    for (qsizetype row = 0; row < m_log.rowCount(); ++row, ++outRow) {
        if (entry >= m_entries.size() || m_entries[entry].row != row)
            continue; // no record: its bytes go as they are
        const Entry& e = m_entries[entry];
        const LogHistory::Row& line = m_log.row(row);
        copyTo(line.start);
        writePlaced(entry);
        if (const qsizetype by = replacement[size_t(entry)]; by >= 0) {
            if (numbering) {
                out = numbering->putNext(out);
            } else {
                std::memcpy(out, from + line.start, size_t(1 + e.numberLength));
                out += 1 + e.numberLength;
            }
            out = recordFields.put(out, records[by], outcomes[by].height);
            copied = line.start + line.length; // its line end stays
            rows[by] = outRow;
        } else if (numbering) {
            copyTo(line.start);
            out = numbering->putNext(out);
            copied = line.start + 1 + e.numberLength;
        }
        ++entry;
    }
    copyTo(bytes.size());
    if (placed < m_placed.size() && m_log.rowCount() > 0
        && m_log.row(m_log.rowCount() - 1).lineEnd == LogHistory::LineEnd::None) {
        *out++ = '\r';
        *out++ = '\n';
    }
    writePlaced(m_entries.size());
    result.bytes.truncate(out - start);
    return result;
}
