#include "LogHistory.h"

#include "Bmi.h"
#include "LogChangedError.h"
#include "LogLock.h"
#include "NumberCheck.h"
#include "ReadFile.h"
#include "ReplacingWrite.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {

constexpr qint64 kCompareChunk = 1 << 20;
constexpr int kRecordFields = 7;

bool isDigits(QByteArrayView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int number(QByteArrayView digits)
{
    int value = 0;
    for (const char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

// YYYY_MM_DD naming a day of the calendar.
QDate dateOf(QByteArrayView text)
{
    if (text.size() != 10 || text[4] != '_' || text[7] != '_' || !isDigits(text.first(4))
        || !isDigits(text.sliced(5, 2)) || !isDigits(text.sliced(8, 2)))
        return QDate();
    return QDate(number(text.first(4)), number(text.sliced(5, 2)), number(text.sliced(8, 2)));
}

// HH:MM naming a time of day.
QTime timeOf(QByteArrayView text)
{
    if (text.size() != 5 || text[2] != ':' || !isDigits(text.first(2)) || !isDigits(text.sliced(3, 2)))
        return QTime();
    return QTime(number(text.first(2)), number(text.sliced(3, 2)));
}

qint64 lineEndLength(LogHistory::LineEnd lineEnd)
{
    switch (lineEnd) {
    case LogHistory::LineEnd::None:
        return 0;
    case LogHistory::LineEnd::LineFeed:
        return 1;
    case LogHistory::LineEnd::CrLf:
        return 2;
    }
    return 0;
}

} // namespace

LogHistory::LogHistory(QString path, int lockTimeoutMs)
    : m_path(std::move(path))
    , m_lockTimeoutMs(lockTimeoutMs)
{
}

void LogHistory::read()
{
    ReadFile file(ReadFile::resolved(m_path));
    QByteArray bytes = file.readAt(0, file.size());
    m_bytes = std::move(bytes);
    m_undo.clear();
    index();
}

void LogHistory::index()
{
    const char* const data = m_bytes.constData();
    const qint64 size = m_bytes.size();
    // Counted first, so that the rows take exactly the room they need.
    qsizetype lines = 0;
    for (const char* p = data; (p = static_cast<const char*>(std::memchr(p, '\n', data + size - p))); ++p)
        ++lines;
    if (size > 0 && data[size - 1] != '\n')
        ++lines;

    m_rows = QList<Row>();
    m_rows.reserve(lines);
    for (qint64 start = 0; start < size;) {
        const auto* lineFeed = static_cast<const char*>(std::memchr(data + start, '\n', size - start));
        if (!lineFeed) {
            m_rows.append({start, qint32(size - start), LineEnd::None});
            break;
        }
        const qint64 end = lineFeed - data;
        const bool crlf = end > start && data[end - 1] == '\r';
        m_rows.append({start, qint32(end - start - (crlf ? 1 : 0)), crlf ? LineEnd::CrLf : LineEnd::LineFeed});
        start = end + 1;
    }
}

QByteArrayView LogHistory::lineBytes(qsizetype index) const
{
    const Row& r = m_rows[index];
    return QByteArrayView(m_bytes.constData() + r.start, r.length);
}

std::optional<LogHistory::Record> LogHistory::record(qsizetype index) const
{
    return parseRecord(lineBytes(index));
}

std::optional<LogHistory::Record> LogHistory::parseRecord(QByteArrayView line)
{
    QByteArrayView fields[kRecordFields];
    qsizetype start = 0;
    for (int i = 0; i < kRecordFields; ++i) {
        const qsizetype comma = line.indexOf(',', start);
        const bool last = i == kRecordFields - 1;
        if (last != (comma < 0))
            return std::nullopt;
        fields[i] = line.sliced(start, (last ? line.size() : comma) - start);
        start = comma + 1;
    }
    Record r;
    r.sequence = fields[1];
    r.date = fields[2];
    r.time = fields[3];
    r.height = fields[4];
    r.weight = fields[5];
    r.bmi = fields[6];
    const QByteArrayView digits = r.sequence.startsWith('-') ? r.sequence.sliced(1) : r.sequence;
    if (!fields[0].isEmpty() || !isDigits(digits))
        return std::nullopt;
    r.day = dateOf(r.date);
    r.at = timeOf(r.time);
    if (!r.day.isValid() || !r.at.isValid())
        return std::nullopt;
    // The weight as the Add's check reads it: a text that passes and a value above 0.
    const QString weight = QString::fromLatin1(r.weight);
    r.weightKg = ToSingle(ReadNumber(weight));
    if (CheckNumber(weight) != NumberOk || !(r.weightKg > 0))
        return std::nullopt;
    const QString bmi = QString::fromLatin1(r.bmi);
    r.bmiValue = CheckNumber(bmi) == NumberOk && !bmi.isEmpty() ? ReadNumber(bmi) : std::nan("");
    return r;
}

DataErrorKind LogHistory::correct(qsizetype index, Field field, const QString& text)
{
    const std::optional<Record> r = record(index);
    if (!r)
        throw std::invalid_argument("only a record can be corrected");
    const CheckedNumber checked = field == Field::Height ? CheckHeightText(text) : CheckWeightText(text);
    if (checked.error != DataErrorKind::None)
        return checked.error;
    // The height that stays is taken as far as it reads as a number, as the
    // height input takes it.
    const float heightCm = field == Field::Height ? checked.value : ToSingle(ReadNumber(QString::fromUtf8(r->height)));
    const float weightKg = field == Field::Weight ? checked.value : r->weightKg;
    if (heightCm == 0)
        return DataErrorKind::HeightMissing;

    const QByteArrayView line = lineBytes(index);
    const QByteArray typed = text.toUtf8();
    QByteArray corrected = line.first(r->height.data() - line.data()).toByteArray();
    corrected += field == Field::Height ? QByteArrayView(typed) : r->height;
    corrected += ',';
    corrected += field == Field::Weight ? QByteArrayView(typed) : r->weight;
    corrected += ',';
    corrected += FormatBmi(ComputeBmi(weightKg, heightCm)).toLatin1();

    const Row& at = m_rows[index];
    change(at.start, at.length, corrected, {Change::Kind::Corrected, index});
    return DataErrorKind::None;
}

void LogHistory::remove(qsizetype index)
{
    const Row& at = m_rows[index];
    change(at.start, at.length + lineEndLength(at.lineEnd), QByteArrayView(), {Change::Kind::Inserted, index});
}

LogHistory::Change LogHistory::undo()
{
    if (m_undo.isEmpty())
        throw std::logic_error("nothing to undo");
    const Undo last = m_undo.last();
    replace(last.offset, last.insertedLength, last.removed);
    m_undo.removeLast();
    return last.change;
}

void LogHistory::change(qint64 offset, qint64 length, QByteArrayView with, Change undoneBy)
{
    Undo undo{offset, m_bytes.mid(offset, length), with.size(), undoneBy};
    replace(offset, length, with);
    m_undo.append(std::move(undo));
}

void LogHistory::replace(qint64 offset, qint64 length, QByteArrayView with)
{
    // As an Add does: the file where it lies, held for the whole check and write.
    const QString target = ReadFile::resolved(m_path);
    LogLock lock(target, m_lockTimeoutMs);
    ReadFile& log = lock.file();
    if (!stillAsRead(log)) {
        m_bytes = log.readAt(0, log.size());
        m_undo.clear();
        index();
        throw LogChangedError(target);
    }
    const QByteArrayView bytes(m_bytes);
    ReplacingWrite update(target);
    update.write(bytes.first(offset));
    update.write(with);
    update.write(bytes.sliced(offset + length));
    update.commit();
    m_bytes.replace(offset, length, with);
    index();
}

bool LogHistory::stillAsRead(ReadFile& log) const
{
    const qint64 size = log.size();
    if (size != m_bytes.size())
        return false;
    for (qint64 done = 0; done < size;) {
        const qint64 step = std::min(kCompareChunk, size - done);
        if (log.readAt(done, step) != QByteArrayView(m_bytes).sliced(done, step))
            return false;
        done += step;
    }
    return true;
}
