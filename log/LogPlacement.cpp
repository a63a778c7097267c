#include "LogPlacement.h"

#include "Bmi.h"
#include "Hundredths.h"
#include "LogHistory.h"
#include "LogRecord.h"
#include "NumberCheck.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <charconv>
#include <climits>
#include <numeric>

namespace {

constexpr qint64 kMinutesPerDay = 24 * 60;

qint64 keyOf(QDate day, QTime time)
{
    return day.toJulianDay() * kMinutesPerDay + time.hour() * 60 + time.minute();
}

// ",date,time,height,weight,bmi": everything of a new record behind its number.
QByteArray fieldsAfterNumber(const NewRecord& record, qint64 height)
{
    const QByteArray heightText = HundredthsText(height);
    const QByteArray weightText = HundredthsText(record.weight);
    // As an Add works it out: from the texts written, read back as numbers.
    const float bmi = ComputeBmi(ToSingle(ReadNumber(QString::fromLatin1(weightText))),
                                 ToSingle(ReadNumber(QString::fromLatin1(heightText))));
    QByteArray fields;
    fields.reserve(48);
    fields += ',';
    fields += DateText(record.day);
    fields += ',';
    fields += TimeText(record.time);
    fields += ',';
    fields += heightText;
    fields += ',';
    fields += weightText;
    fields += ',';
    fields += FormatBmi(bmi).toLatin1();
    return fields;
}

void appendNumber(QByteArray& out, qint64 number)
{
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, number).ptr;
    out.append(text, end - text);
}

} // namespace

LogPlacement::LogPlacement(const LogHistory& log, QList<NewRecord> records, float fallbackHeightCm)
    : m_log(log)
    , m_records(std::move(records))
    , m_outcomes(m_records.size())
    , m_fallbackHeight(PositiveHundredths(fallbackHeightCm))
{
    QHash<qint64, qsizetype> dayRecord; // the last record of each day, as an Add sees it
    for (qsizetype row = 0; row < log.rowCount(); ++row) {
        const std::optional<LogHistory::Record> r = log.record(row);
        if (!r)
            continue;
        dayRecord.insert(r->day.toJulianDay(), m_entries.size());
        m_entries.append({row, keyOf(r->day, r->at), r->weightHundredths(), r->heightHundredths(),
                          LeadingNumber(r->sequence), r->sequence.size()});
    }
    for (qsizetype e = 0; e < m_entries.size(); ++e) {
        if (m_entries[e].height > 0)
            m_byKey.append(e);
    }
    std::stable_sort(m_byKey.begin(), m_byKey.end(),
                     [this](qsizetype a, qsizetype b) { return m_entries[a].key < m_entries[b].key; });
    // The earliest key from each entry to the end: the last entry not later
    // than a key is the last one from which on this is not later than it.
    QList<qint64> laterMin(m_entries.size());
    for (qsizetype e = m_entries.size() - 1; e >= 0; --e)
        laterMin[e] = e + 1 < m_entries.size() ? std::min(m_entries[e].key, laterMin[e + 1]) : m_entries[e].key;

    QList<qsizetype> order(m_records.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](qsizetype a, qsizetype b) {
        return keyOf(m_records[a].day, m_records[a].time) < keyOf(m_records[b].day, m_records[b].time);
    });
    QSet<qint64> newDays;
    qsizetype lastBefore = 0;
    for (const qsizetype index : order) {
        const NewRecord& record = m_records[index];
        Outcome& outcome = m_outcomes[index];
        const qint64 day = record.day.toJulianDay();
        const qint64 key = keyOf(record.day, record.time);
        if (newDays.contains(day)) {
            outcome.kind = Kind::SecondOfDay;
            continue;
        }
        newDays.insert(day);
        if (const auto found = dayRecord.constFind(day); found != dayRecord.cend()) {
            const Entry& entry = m_entries[*found];
            outcome.logRow = entry.row;
            const bool differs = key != entry.key || record.weight != entry.weight
                || (record.height > 0 && record.height != entry.height);
            if (!differs) {
                outcome.kind = Kind::KeptSame;
            } else if (!record.replacesSameDay) {
                outcome.kind = Kind::KeptDiffers;
            } else {
                outcome.height = record.height > 0 ? record.height : entry.height > 0 ? entry.height : heightFromLog(key);
                outcome.kind = outcome.height > 0 ? Kind::Replaced : Kind::NoHeight;
            }
            continue;
        }
        outcome.height = record.height > 0 ? record.height : heightFromLog(key);
        if (outcome.height <= 0) {
            outcome.kind = Kind::NoHeight;
            continue;
        }
        outcome.kind = Kind::Inserted;
        const qsizetype before = std::upper_bound(laterMin.cbegin(), laterMin.cend(), key) - laterMin.cbegin();
        lastBefore = std::max(lastBefore, before);
        m_placed.append({index, lastBefore});
    }
}

qint64 LogPlacement::heightFromLog(qint64 key) const
{
    const auto later = std::upper_bound(m_byKey.cbegin(), m_byKey.cend(), key,
                                        [this](qint64 k, qsizetype e) { return k < m_entries[e].key; });
    if (later != m_byKey.cbegin())
        return m_entries[*(later - 1)].height;
    if (later != m_byKey.cend())
        return m_entries[*later].height;
    return m_fallbackHeight;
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
    // The replacing record of each entry, -1 for none.
    QList<qsizetype> replacement(m_entries.size(), -1);
    for (qsizetype i = 0; i < m_outcomes.size(); ++i) {
        if (m_outcomes[i].kind != Kind::Replaced)
            continue;
        const auto at = std::lower_bound(m_entries.cbegin(), m_entries.cend(), m_outcomes[i].logRow,
                                         [](const Entry& e, qsizetype row) { return e.row < row; });
        replacement[at - m_entries.cbegin()] = i;
    }

    QByteArray& out = result.bytes;
    out.reserve(bytes.size() + m_placed.size() * 48 + 2);
    // Bytes of the log are copied in runs, up to where something changes.
    qint64 copied = 0;
    const auto copyTo = [&](qint64 offset) {
        out.append(bytes.constData() + copied, offset - copied);
        copied = offset;
    };
    bool renumbering = false;
    qint64 number = 0;
    const auto nextNumber = [&] {
        // As an Add numbers: the number stops at the largest earlier versions hold.
        number = std::min<qint64>(number + 1, INT_MAX);
        return number;
    };
    qsizetype placed = 0;
    qsizetype outRow = 0;
    const auto writePlaced = [&](qsizetype before) {
        for (; placed < m_placed.size() && m_placed[placed].before == before; ++placed) {
            if (!renumbering) {
                renumbering = true;
                number = before > 0 ? m_entries[before - 1].number : 0;
            }
            const qsizetype index = m_placed[placed].record;
            out += ',';
            appendNumber(out, nextNumber());
            out += fieldsAfterNumber(m_records[index], m_outcomes[index].height);
            out += "\r\n";
            result.rows[index] = outRow++;
        }
    };

    qsizetype entry = 0;
    for (qsizetype row = 0; row < m_log.rowCount(); ++row, ++outRow) {
        if (entry >= m_entries.size() || m_entries[entry].row != row)
            continue; // no record: its bytes go as they are
        const Entry& e = m_entries[entry];
        const LogHistory::Row& line = m_log.row(row);
        copyTo(line.start);
        writePlaced(entry);
        if (const qsizetype by = replacement[entry]; by >= 0) {
            out += ',';
            if (renumbering)
                appendNumber(out, nextNumber());
            else
                out.append(bytes.constData() + line.start + 1, e.numberLength);
            out += fieldsAfterNumber(m_records[by], m_outcomes[by].height);
            copied = line.start + line.length; // its line end stays
            result.rows[by] = outRow;
        } else if (renumbering) {
            copyTo(line.start + 1);
            appendNumber(out, nextNumber());
            copied = line.start + 1 + e.numberLength;
        }
        ++entry;
    }
    copyTo(bytes.size());
    if (placed < m_placed.size() && m_log.rowCount() > 0
        && m_log.row(m_log.rowCount() - 1).lineEnd == LogHistory::LineEnd::None)
        out += "\r\n";
    writePlaced(m_entries.size());
    return result;
}
