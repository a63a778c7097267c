#include "LogHistory.h"

#include "AsciiNumber.h"
#include "Bmi.h"
#include "FileCause.h"
#include "FolderFlushError.h"
#include "FreshMemory.h"
#include "InParts.h"
#include "Hundredths.h"
#include "LogChangedError.h"
#include "LogLock.h"
#include "LogRecord.h"
#include "NumberCheck.h"
#include "ReadFile.h"
#include "ReplacingWrite.h"
#include "StoredHeight.h"
#include "TextLines.h"

#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

constexpr qint64 kCompareChunk = 1 << 20;
constexpr int kRecordFields = 7;
// ",1,2000_01_01,00:00,1,1,1" and CR LF.
constexpr qint64 kShortestRecord = 27;

bool isDigits(QByteArrayView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The dates and times a run of lines names, taken line by line or run after
// run in file order: whether each is no earlier than the one before it.
struct MomentRun {
    std::optional<qint64> first;
    std::optional<qint64> last;
    bool inOrder = true;

    void take(QByteArrayView line)
    {
        const std::optional<qint64> moment = LogHistory::momentOf(line);
        if (!moment)
            return;
        inOrder = inOrder && !(last && *moment < *last);
        if (!first)
            first = moment;
        last = moment;
    }
    void then(const MomentRun& next)
    {
        inOrder = inOrder && next.inOrder && !(last && next.first && *next.first < *last);
        if (!first)
            first = next.first;
        if (next.last)
            last = next.last;
    }
};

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
    reread(nullptr);
}

void LogHistory::readBytes()
{
    // Opening follows a symbolic link by itself; only a change needs to know
    // where the log lies.
    ReadFile file(m_path, QIODevice::ReadOnly | QIODevice::Unbuffered);
    // Read into a block of the file's own size: the bytes are held once, and
    // with no room to spare.
    const qint64 size = file.size();
    QByteArray bytes(size, Qt::Uninitialized);
    const int parts = size > qint64(std::numeric_limits<quint32>::max()) ? 1 : PartsFor(size);
    if (parts > 1 && readInParts(file, bytes, parts))
        return;
    // Its pages asked for at once, and not as large pages: on a virtual
    // machine that hands free memory back to its host, a large page is often
    // one the host has to find again, which made the same opening take 3 ms
    // one time and 70 ms the next.
    PopulateForWriting(bytes.data(), size);
    // Cut short meanwhile by someone writing into it in place: what it held
    // when read is what a change will be checked against.
    bytes.truncate(file.readInto(0, bytes.data(), size));
    m_bytes = std::move(bytes);
    index();
}

bool LogHistory::readInParts(ReadFile& file, QByteArray& bytes, int parts)
{
    // Each part read and looked through for its line ends, and the date and
    // time of each line it holds whole, while its bytes are still in the
    // cache, a block at a time. A line starts after each line feed but one
    // that ends the log, so no part needs another's bytes but for the line
    // it ends with, which is read once every part is.
    constexpr qint64 kBlock = 1 << 20;
    const qint64 size = bytes.size();
    char* const data = bytes.data();
    std::vector<std::vector<quint32>> starts(static_cast<size_t>(parts));
    std::vector<MomentRun> moments(static_cast<size_t>(parts));
    std::vector<const char*> unended(static_cast<size_t>(parts), nullptr);
    std::vector<char> whole(static_cast<size_t>(parts), false); // not vector<bool>: each part writes its own
    InParts(parts, [&](int part) {
        const qint64 from = size * part / parts;
        const qint64 to = size * (part + 1) / parts;
        // Kept here until the part is done: beside the other parts' in one
        // list, every line found would write to a cache line they share.
        std::vector<quint32> found;
        found.reserve((to - from) / kShortestRecord + 1);
        MomentRun run;
        const char* line = part == 0 ? data : nullptr; // the line begun in this part, not yet ended
        PopulateForWriting(data + from, to - from);
        for (qint64 at = from; at < to; at += kBlock) {
            const qint64 length = std::min(kBlock, to - at);
            if (file.readInto(at, data + at, length) < length)
                return; // cut short meanwhile: read again as one
            const char* const end = data + at + length;
            for (const char* p = data + at; (p = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p))));) {
                if (line)
                    run.take(QByteArrayView(line, p - line)); // a CR before the line feed tells the same
                line = ++p - data < size ? p : nullptr;
                if (line)
                    found.push_back(quint32(p - data));
            }
        }
        starts[size_t(part)] = std::move(found);
        moments[size_t(part)] = run;
        unended[size_t(part)] = line;
        whole[size_t(part)] = true;
    });
    if (std::find(whole.cbegin(), whole.cend(), char(false)) != whole.cend())
        return false;
    qsizetype count = size > 0 ? 1 : 0;
    for (const std::vector<quint32>& found : starts)
        count += qsizetype(found.size());
    m_starts = QList<quint32>();
    m_wideStarts = QList<qint64>();
    m_starts.reserve(count);
    if (size > 0)
        m_starts.append(0);
    for (std::vector<quint32>& found : starts) {
        const qsizetype at = m_starts.size();
        m_starts.resize(at + qsizetype(found.size()));
        std::copy(found.cbegin(), found.cend(), m_starts.begin() + at);
        found = std::vector<quint32>();
    }
    MomentRun all;
    for (int part = 0; part < parts; ++part) {
        all.then(moments[size_t(part)]);
        if (const char* line = unended[size_t(part)]) {
            const auto* end = static_cast<const char*>(std::memchr(line, '\n', size_t(data + size - line)));
            all.take(QByteArrayView(line, (end ? end : data + size) - line));
        }
    }
    m_inDateOrder = all.inOrder;
    m_bytes = std::move(bytes);
    return true;
}

void LogHistory::index()
{
    const char* const data = m_bytes.constData();
    const qint64 size = m_bytes.size();
    // Room for lines as long as the shortest record an Add writes; a log of
    // blank or short lines grows the list as it goes. What longer lines leave
    // unused is never touched, so it takes address space but no memory.
    m_starts = QList<quint32>();
    m_wideStarts = QList<qint64>();
    MomentRun moments;
    const auto each = [&](auto& starts) {
        starts.reserve(size / kShortestRecord + 1);
        ForEachTextLine(QByteArrayView(data, size), [&](const TextLine& line) {
            starts.append(line.text.data() - data);
            moments.take(line.text);
            return true;
        });
    };
    if (size > qint64(std::numeric_limits<quint32>::max()))
        each(m_wideStarts);
    else
        each(m_starts);
    m_inDateOrder = moments.inOrder;
}

std::optional<LogHistory::Record> LogHistory::record(qsizetype index) const
{
    return parseRecord(lineBytes(index));
}

std::optional<LogHistory::Record> LogHistory::parseRecord(QByteArrayView line)
{
    // Told by its start first: a long line that is no record is not looked
    // through. The date and the time are read there, once.
    const std::optional<qint64> moment = momentOf(line);
    if (!moment)
        return std::nullopt;
    QByteArrayView fields[kRecordFields];
    const char* at = line.data();
    const char* const end = at + line.size();
    for (int i = 0; i < kRecordFields; ++i) {
        const auto* comma = at < end ? static_cast<const char*>(std::memchr(at, ',', size_t(end - at))) : nullptr;
        const bool last = i == kRecordFields - 1;
        if (last != !comma)
            return std::nullopt;
        fields[i] = QByteArrayView(at, (last ? end : comma) - at);
        if (comma)
            at = comma + 1;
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
    // YYYYMMDDhhmm, a valid day and time of day.
    r.day = QDate(int(*moment / 100000000), int(*moment / 1000000 % 100), int(*moment / 10000 % 100));
    r.at = QTime(int(*moment / 100 % 100), int(*moment % 100));
    // The weight as the Add's check reads it: a text that passes and a value
    // above 0. Plain numbers, as nearly every record holds, are read directly.
    if (const std::optional<double> plain = ReadPlainNumber(r.weight)) {
        r.weightKg = ToSingle(*plain);
    } else {
        const QString weight = QString::fromLatin1(r.weight);
        if (CheckNumber(weight) != NumberOk)
            return std::nullopt;
        r.weightKg = ToSingle(ReadNumber(weight));
    }
    if (!(r.weightKg > 0))
        return std::nullopt;
    if (const std::optional<double> plain = ReadPlainNumber(r.bmi)) {
        r.bmiValue = *plain;
    } else {
        const QString bmi = QString::fromLatin1(r.bmi);
        r.bmiValue = CheckNumber(bmi) == NumberOk && !bmi.isEmpty() ? ReadNumber(bmi) : std::nan("");
    }
    return r;
}

std::optional<qint64> LogHistory::momentOf(QByteArrayView line)
{
    // ",number,YYYY_MM_DD,HH:MM," as parseRecord() reads it, the number signed or not.
    if (!line.startsWith(','))
        return std::nullopt;
    qsizetype at = line.size() > 1 && line[1] == '-' ? 2 : 1;
    const qsizetype digits = at;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9')
        ++at;
    constexpr qsizetype kDateAndTime = 18; // ",YYYY_MM_DD,HH:MM,"
    if (at == digits || line.size() - at < kDateAndTime)
        return std::nullopt;
    const QByteArrayView moment = line.sliced(at, kDateAndTime);
    if (moment[0] != ',' || moment[5] != '_' || moment[8] != '_' || moment[11] != ',' || moment[14] != ':'
        || moment[17] != ',')
        return std::nullopt;
    // Each a run of digits, with no text made of it and no branch a digit:
    // this runs for every row of a long log, on the window's way to its first paint.
    const char* const text = moment.data();
    unsigned notDigits = 0;
    const auto digit = [&](qsizetype at) {
        const unsigned d = unsigned(text[at]) - unsigned('0');
        notDigits |= unsigned(d > 9);
        return int(d);
    };
    const int year = digit(1) * 1000 + digit(2) * 100 + digit(3) * 10 + digit(4);
    const int month = digit(6) * 10 + digit(7);
    const int day = digit(9) * 10 + digit(10);
    const int hour = digit(12) * 10 + digit(13);
    const int minute = digit(15) * 10 + digit(16);
    if (notDigits || hour > 23 || minute > 59)
        return std::nullopt;
    // Every month of a year but 0 (which the calendar has not) has its first
    // 28 days: only a later day asks the calendar, which costs more than the
    // rest of this for every row of a long log.
    if (year == 0 || month < 1 || month > 12 || day < 1 || (day > 28 && !QDate::isValid(year, month, day)))
        return std::nullopt;
    return ((((qint64(year) * 100 + month) * 100 + day) * 100 + hour) * 100) + minute;
}

qint64 LogHistory::Record::weightHundredths() const
{
    // As the Add's check read it: leading blanks, then the number.
    QByteArrayView text = weight;
    while (!text.isEmpty() && (text.front() == ' ' || (text.front() >= '\t' && text.front() <= '\r')))
        text = text.sliced(1);
    return DecimalHundredths(text).value_or(0);
}

qint64 LogHistory::Record::heightHundredths() const
{
    return PositiveHundredths(StoredHeightCm(height));
}

DataErrorKind LogHistory::correct(qsizetype index, Field field, const QString& typed)
{
    // Read as the main dialog's fields take it; a line break never reaches a record.
    const QString text = AsciiNumber(typed);
    if (HoldsLineBreak(QByteArrayView(text.toUtf8())))
        return field == Field::Height ? DataErrorKind::HeightNotNumeric : DataErrorKind::WeightNotNumeric;
    const std::optional<Record> r = record(index);
    if (!r)
        throw std::invalid_argument("only a record can be corrected");
    const CheckedNumber checked = field == Field::Height ? CheckHeightText(text) : CheckWeightText(text);
    if (checked.error != DataErrorKind::None)
        return checked.error;
    // The height that stays is read as the chart reads it.
    const float heightCm = field == Field::Height ? checked.value : ToSingle(StoredHeightCm(r->height));
    const float weightKg = field == Field::Weight ? checked.value : r->weightKg;
    if (heightCm == 0)
        return DataErrorKind::HeightMissing;

    const QByteArrayView line = lineBytes(index);
    const QByteArray stored = text.toUtf8();
    QByteArray corrected = line.first(r->height.data() - line.data()).toByteArray();
    corrected += field == Field::Height ? QByteArrayView(stored) : r->height;
    corrected += ',';
    corrected += field == Field::Weight ? QByteArrayView(stored) : r->weight;
    corrected += ',';
    corrected += FormatBmi(ComputeBmi(weightKg, heightCm)).toLatin1();

    const Row at = row(index);
    const Change change{Change::Kind::Corrected, index};
    this->change(at.start, at.length, corrected, change, change);
    return DataErrorKind::None;
}

void LogHistory::remove(qsizetype index)
{
    const Row at = row(index);
    change(at.start, at.length + lineEndLength(at.lineEnd), QByteArrayView(), {Change::Kind::Removed, index},
           {Change::Kind::Inserted, index});
}

LogHistory::PutResult LogHistory::put(const QList<NewRecord>& records, float fallbackHeightCm)
{
    const LogPlacement placement(*this, records, fallbackHeightCm);
    PutResult result{placement.outcomes(), {}};
    if (!placement.changesLog()) {
        result.rows = QList<qsizetype>(records.size(), -1);
        return result;
    }
    LogPlacement::Result placed = placement.apply();
    // Only what differs is stored for taking it back: from the first byte
    // that changed to the last.
    const qint64 oldSize = m_bytes.size();
    const qint64 newSize = placed.bytes.size();
    const char* const was = m_bytes.constData();
    const char* const now = placed.bytes.constData();
    const qint64 offset = std::mismatch(was, was + oldSize, now, now + newSize).first - was;
    // Read through pointers: the log's own operator[] would check at every
    // byte whether it is shared, over a whole log behind a change at its top.
    qint64 same = 0;
    while (same < oldSize - offset && same < newSize - offset && was[oldSize - 1 - same] == now[newSize - 1 - same])
        ++same;
    qsizetype firstRow = 0; // the last row that starts at offset or before it
    for (qsizetype low = 0, high = rowCount(); low < high;) {
        const qsizetype middle = low + (high - low) / 2;
        if (startOf(middle) <= offset) {
            firstRow = middle;
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    const Change rewritten{Change::Kind::Rewritten, firstRow};
    const qint64 length = oldSize - offset - same;
    result.rows = std::move(placed.rows);
    change(offset, length, QByteArrayView(placed.bytes).sliced(offset, newSize - offset - same), rewritten, rewritten,
           &placed.bytes);
    return result;
}

LogHistory::Change LogHistory::undo()
{
    if (m_undo.isEmpty())
        throw std::logic_error("nothing to undo");
    return step(m_undo, m_redo);
}

LogHistory::Change LogHistory::redo()
{
    if (m_redo.isEmpty())
        throw std::logic_error("nothing to redo");
    return step(m_redo, m_undo);
}

LogHistory::Change LogHistory::step(QList<Step>& from, QList<Step>& to)
{
    // Off the list before the rows change, so that whoever follows them sees
    // what is left to take back; back on it when the change did not happen.
    // The bytes it replaces are kept only now, for going back once more: a
    // change never taken back costs no copy of what it wrote.
    const Step last = from.takeLast();
    const Step reverse{last.offset, m_bytes.mid(last.offset, last.length), last.bytes.size(), last.reverse, last.change};
    to.append(reverse);
    try {
        replace(last.offset, last.length, last.bytes, last.change);
    } catch (const LogChangedError&) {
        throw; // the log was read again, with nothing to take back or make again
    } catch (const FolderFlushError&) {
        throw; // made all the same
    } catch (...) {
        to.removeLast();
        from.append(last);
        throw;
    }
    return last.change;
}

void LogHistory::change(qint64 offset, qint64 length, QByteArrayView with, const Change& change,
                        const Change& undoneBy, QByteArray* whole)
{
    // On the list before the rows change, as in undo().
    const qsizetype before = m_undo.size();
    m_undo.append({offset, m_bytes.mid(offset, length), with.size(), undoneBy, change});
    // A new change leaves nothing taken back to be made again.
    const auto newPath = qScopeGuard([&] {
        if (m_undo.size() > before)
            m_redo.clear();
    });
    try {
        replace(offset, length, with, change, whole);
    } catch (const FolderFlushError&) {
        throw; // made all the same, so it can be taken back
    } catch (...) {
        m_undo.resize(std::min(before, m_undo.size()));
        throw;
    }
}

void LogHistory::replace(qint64 offset, qint64 length, QByteArrayView with, const Change& change, QByteArray* whole)
{
    // As an Add does: the file where it lies, held for the whole check and write.
    const QString target = ReadFile::resolved(m_path);
    LogLock lock(target, m_lockTimeoutMs);
    ReadFile& log = lock.file();
    if (!stillAsRead(log)) {
        reread(&log);
        throw LogChangedError(target);
    }
    const QByteArrayView bytes(m_bytes);
    ReplacingWrite update(target);
    update.write(bytes.first(offset));
    update.write(with);
    update.write(bytes.sliced(offset + length));
    // A folder that could not be flushed leaves the change in the log: the
    // rows follow it all the same, or the next change would take the log for
    // another program's, and the error is told once they do.
    std::optional<FolderFlushError> notFlushed;
    try {
        update.commit();
    } catch (const FolderFlushError& e) {
        notFlushed = e;
    }

    if (m_listener)
        m_listener->aboutToChange(change);
    if (whole)
        m_bytes = std::move(*whole);
    else
        m_bytes.replace(offset, length, with);
    index();
    if (m_listener)
        m_listener->changed(change);
    if (notFlushed)
        throw *notFlushed;
}

void LogHistory::reread(ReadFile* held)
{
    const Change reread{Change::Kind::Reread, 0};
    if (m_listener)
        m_listener->aboutToChange(reread);
    // Whatever happens, the rows stay as consistent as the bytes they are in.
    const auto told = qScopeGuard([&] {
        if (m_listener)
            m_listener->changed(reread);
    });
    m_undo.clear();
    m_redo.clear();
    if (!held) {
        readBytes();
        return;
    }
    QByteArray now = held->readAt(0, held->size());
    m_bytes = std::move(now);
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
