#include "ImportPlan.h"

#include "ImportDate.h"
#include "LogPlacement.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

using Reason = ImportPlan::Reason;
using Status = ImportPlan::Status;

constexpr int kMonths = 12;
// A text that did not read is shown by its start.
constexpr qsizetype kLongestDetail = 40;

int minutesOr(const ImportRow& row, int otherwise)
{
    return row.minutes >= 0 ? row.minutes : otherwise;
}

QString withDetail(const QString& reason, const QString& detail)
{
    return detail.isEmpty() ? reason : reason + u'（' + detail + u'）';
}

} // namespace

QString ImportPlan::Entry::reasonText() const
{
    switch (reason) {
    case Reason::None:
        return QString();
    case Reason::NoDate:
        return QStringLiteral("日付がありません");
    case Reason::DateUnreadable:
        return withDetail(QStringLiteral("日付が読めません"), detail);
    case Reason::TimeUnreadable:
        return withDetail(QStringLiteral("時刻が読めません"), detail);
    case Reason::NoWeight:
        return QStringLiteral("体重がありません");
    case Reason::WeightUnreadable:
        return withDetail(QStringLiteral("体重が読めません"), detail);
    case Reason::UnitUnknown:
        return withDetail(QStringLiteral("単位が読めません"), detail);
    case Reason::WeightZero:
        return QStringLiteral("体重が 0 です");
    case Reason::WeightNegative:
        return QStringLiteral("体重が負の値です");
    case Reason::WeightTooHigh:
        return QStringLiteral("体重が 500 kg を超えています");
    case Reason::HeightUnreadable:
        return withDetail(QStringLiteral("身長が読めません"), detail);
    case Reason::DateAfterToday:
        return QStringLiteral("今日より後の日付です");
    case Reason::NotARecord:
        return withDetail(QStringLiteral("記録の形ではありません"), detail);
    case Reason::LineTooLong:
        return QStringLiteral("行が長すぎます");
    case Reason::NoHeight:
        return QStringLiteral("身長がわからないため、BMI を計算できません");
    case Reason::TooManyCells:
        return QStringLiteral("見出しより列が多い行です");
    case Reason::QuoteUnclosed:
        return QStringLiteral("引用符（\"）が閉じていません");
    }
    return QString();
}

ImportPlan::ImportPlan(Source source, QString path, QDate today)
    : m_source(source)
    , m_path(std::move(path))
    , m_today(today)
    , m_todayDay(today.toJulianDay())
{
}

ImportPlan::Reason ImportPlan::weightRefusal(qint64 hundredths)
{
    if (hundredths == 0)
        return Reason::WeightZero;
    if (hundredths < 0)
        return Reason::WeightNegative;
    return hundredths > kMostWeight ? Reason::WeightTooHigh : Reason::None;
}

std::vector<ImportRow>& ImportPlan::lastPart()
{
    // Rows added one by one carry the file's own line numbers.
    if (m_parts.empty() || m_partLine.back() != 0) {
        m_parts.emplace_back();
        m_partStart.push_back(m_rowCount);
        m_partLine.push_back(0);
    }
    return m_parts.back();
}

void ImportPlan::add(const ImportRow& given)
{
    ImportRow& row = lastPart().emplace_back(given);
    ++m_rowCount;
    // What the row's own date tells is settled here, as it is read, on
    // whichever thread reads; only a date whose order is open waits.
    if (row.readReason == 0 && row.orderOpen) {
        ++m_openRows;
    } else if (row.readReason == 0) {
        if (row.day == 0)
            row.day = qint32(ImportDate::julianDay(row.year, row.first, row.second));
        if (row.day == 0)
            row.readReason = quint8(Reason::DateUnreadable);
        else if (row.day > m_todayDay)
            row.readReason = quint8(Reason::DateAfterToday);
    }
    row.reason = row.readReason;
    row.status = quint8(row.reason == 0 ? Status::Added : Status::Refused);
    if (row.reason == 0 && !row.orderOpen) {
        m_readFirst = std::min<qint64>(m_readFirst, row.day);
        m_readLast = std::max<qint64>(m_readLast, row.day);
        m_withoutHeight += row.height == 0 ? 1 : 0;
    }
}

void ImportPlan::reserve(qsizetype rows)
{
    std::vector<ImportRow>& part = lastPart();
    part.reserve(part.size() + size_t(rows));
}

void ImportPlan::addRefused(ImportRow row, Reason reason, const QString& detail)
{
    row.readReason = quint8(reason);
    if (!detail.isEmpty())
        m_details.insert(m_rowCount, detail.size() > kLongestDetail ? detail.first(kLongestDetail) + u'…' : detail);
    add(row);
}

void ImportPlan::addWeighed(ImportRow row, qint64 weight)
{
    row.weight = qint32(std::clamp<qint64>(weight, -kMostWeight - 1, kMostWeight + 1));
    const Reason refusal = weightRefusal(weight);
    if (refusal == Reason::None)
        add(row);
    else
        addRefused(row, refusal);
}

void ImportPlan::addHeight(QDate date, qint64 hundredths)
{
    if (date.isValid() && hundredths > 0)
        m_heights.append({date.toJulianDay(), hundredths});
}

void ImportPlan::append(ImportPlan&& part, quint32 firstLine)
{
    for (auto at = part.m_details.cbegin(); at != part.m_details.cend(); ++at)
        m_details.insert(m_rowCount + at.key(), at.value());
    for (size_t p = 0; p < part.m_parts.size(); ++p) {
        if (part.m_parts[p].empty())
            continue;
        m_partStart.push_back(m_rowCount);
        m_partLine.push_back(firstLine - 1 + part.m_partLine[p]);
        m_rowCount += qsizetype(part.m_parts[p].size());
        m_parts.push_back(std::move(part.m_parts[p]));
    }
    m_heights += part.m_heights;
    m_openRows += part.m_openRows;
    m_withoutHeight += part.m_withoutHeight;
    m_readFirst = std::min(m_readFirst, part.m_readFirst);
    m_readLast = std::max(m_readLast, part.m_readLast);
}

size_t ImportPlan::partOf(qsizetype index) const
{
    return size_t(std::upper_bound(m_partStart.cbegin(), m_partStart.cend(), index) - m_partStart.cbegin()) - 1;
}

const ImportRow& ImportPlan::rowAt(qsizetype index) const
{
    const size_t part = partOf(index);
    return m_parts[part][size_t(index - m_partStart[part])];
}

ImportRow& ImportPlan::rowAt(qsizetype index)
{
    const size_t part = partOf(index);
    return m_parts[part][size_t(index - m_partStart[part])];
}

void ImportPlan::finish()
{
    // A day above 12 tells which number is the day; a file that says both
    // ways follows the rows that say it more often, and the others do not read.
    qsizetype dayFirst = 0;
    qsizetype monthFirst = 0;
    if (m_openRows > 0) {
        forEachRow([&](const ImportRow& row, qsizetype) {
            if (row.readReason != 0 || !row.orderOpen)
                return;
            dayFirst += row.first > kMonths && row.second <= kMonths ? 1 : 0;
            monthFirst += row.second > kMonths && row.first <= kMonths ? 1 : 0;
        });
    }
    if (m_openRows == 0)
        m_order = DateOrder::NotNeeded;
    else if (dayFirst == 0 && monthFirst == 0)
        m_order = DateOrder::Ambiguous;
    else
        m_order = dayFirst >= monthFirst ? DateOrder::DayFirst : DateOrder::MonthFirst;
    resolve();
}

void ImportPlan::setDateOrder(DateOrder order)
{
    if (order != DateOrder::DayFirst && order != DateOrder::MonthFirst)
        throw std::invalid_argument("a date order is day first or month first");
    m_order = order;
    resolve();
}

qint64 ImportPlan::dayOf(const ImportRow& row) const
{
    switch (m_order) {
    case DateOrder::DayFirst:
        return ImportDate::julianDay(row.year, row.second, row.first);
    case DateOrder::MonthFirst:
        return ImportDate::julianDay(row.year, row.first, row.second);
    case DateOrder::NotNeeded:
    case DateOrder::Ambiguous:
        break;
    }
    return 0;
}

void ImportPlan::resolve()
{
    qint64 first = m_readFirst;
    qint64 last = m_readLast;
    bool someWithout = m_withoutHeight > 0; // a row that takes its height from the others
    // Only a date whose order was open can read otherwise now.
    if (m_openRows > 0) {
        forEachRow([&](ImportRow& row, qsizetype) {
            if (row.readReason != 0 || !row.orderOpen)
                return;
            row.day = 0;
            row.reason = 0;
            // Until an ambiguous order is settled its rows wait as they are.
            if (m_order != DateOrder::Ambiguous) {
                const qint64 day = dayOf(row);
                if (day == 0)
                    row.reason = quint8(Reason::DateUnreadable);
                else if (day > m_todayDay)
                    row.reason = quint8(Reason::DateAfterToday);
                else
                    row.day = qint32(day);
            }
            row.status = quint8(row.reason == 0 ? Status::Added : Status::Refused);
            if (row.day == 0)
                return;
            first = std::min(first, qint64(row.day));
            last = std::max(last, qint64(row.day));
            someWithout = someWithout || row.height == 0;
        });
    }
    m_firstDay = first <= last ? first : 0;
    m_lastDay = first <= last ? last : -1;

    // The height the source gives on or before each day of the span, when a
    // row needs it: the rows' own, the last of a day counting, and those given apart.
    m_heightOnDay.clear();
    if (!someWithout || m_firstDay == 0)
        return;
    m_heightOnDay.assign(size_t(m_lastDay - m_firstDay + 1), 0);
    qint64 before = 0; // the latest height given before the span
    qint64 beforeDay = std::numeric_limits<qint64>::min();
    for (const SourceHeight& h : std::as_const(m_heights)) {
        if (h.day > m_lastDay)
            continue;
        if (h.day >= m_firstDay)
            m_heightOnDay[size_t(h.day - m_firstDay)] = h.height;
        else if (h.day >= beforeDay) {
            before = h.height;
            beforeDay = h.day;
        }
    }
    forEachRow([&](const ImportRow& row, qsizetype) {
        if (row.day != 0 && row.reason == 0 && row.height > 0)
            m_heightOnDay[size_t(row.day - m_firstDay)] = row.height;
    });
    for (qint64& height : m_heightOnDay) {
        if (height == 0)
            height = before;
        before = height;
    }
}

qint64 ImportPlan::sourceHeight(const ImportRow& row) const
{
    if (row.height > 0 || m_heightOnDay.empty())
        return row.height;
    return m_heightOnDay[size_t(row.day - m_firstDay)];
}

NewRecord ImportPlan::recordOf(const ImportRow& row, bool replaceSameDay) const
{
    const int minutes = minutesOr(row, defaultTime().hour() * 60 + defaultTime().minute());
    return {QDate::fromJulianDay(row.day), QTime(minutes / 60, minutes % 60), row.weight, sourceHeight(row),
            replaceSameDay};
}

QList<qsizetype> ImportPlan::firstOfDays(bool compared)
{
    if (m_order == DateOrder::Ambiguous)
        throw std::logic_error("the date order has to be settled first");
    // One slot a day of the span: files run to millions of rows, of a few
    // thousand days.
    std::vector<qsizetype> best(size_t(m_lastDay - m_firstDay + 1), -1);
    std::vector<int> bestMinutes(best.size());
    const int otherwise = defaultTime().hour() * 60 + defaultTime().minute();
    Counts counts;
    forEachRow([&](ImportRow& row, qsizetype i) {
        if (compared) {
            // What the last comparison with a log said goes.
            if (row.reason == quint8(Reason::NoHeight))
                row.reason = 0;
            row.status = quint8(row.reason == 0 ? Status::SecondReading : Status::Refused);
        }
        if (row.reason != 0) {
            ++counts.refused;
            return;
        }
        ++counts.second;
        const size_t day = size_t(row.day - m_firstDay);
        // The morning weight: the earliest of the day, the first written among equals.
        const int minutes = minutesOr(row, otherwise);
        if (best[day] < 0 || minutes < bestMinutes[day]) {
            best[day] = i;
            bestMinutes[day] = minutes;
        }
    });
    QList<qsizetype> firsts;
    for (const qsizetype i : best) {
        if (i >= 0)
            firsts.append(i);
    }
    if (compared) {
        counts.second -= firsts.size();
        m_counts = counts;
    }
    return firsts;
}

void ImportPlan::compare(const LogHistory& log, float fallbackHeightCm)
{
    const QList<qsizetype> firsts = firstOfDays(true);
    m_candidates.clear();
    QList<NewRecord> records;
    records.reserve(firsts.size());
    for (const qsizetype i : firsts)
        records.append(recordOf(rowAt(i), true));
    const LogPlacement placement(log, records, fallbackHeightCm);
    for (qsizetype k = 0; k < firsts.size(); ++k) {
        ImportRow& row = rowAt(firsts[k]);
        const LogPlacement::Outcome& outcome = placement.outcomes()[k];
        m_candidates.insert(firsts[k], {qint32(outcome.logRow), qint32(outcome.height)});
        switch (outcome.kind) {
        case LogPlacement::Kind::Inserted:
            row.status = quint8(Status::Added);
            ++m_counts.added;
            break;
        case LogPlacement::Kind::Replaced:
        case LogPlacement::Kind::KeptDiffers:
            row.status = quint8(Status::InLogDiffers);
            ++m_counts.differs;
            break;
        case LogPlacement::Kind::KeptSame:
            row.status = quint8(Status::InLog);
            ++m_counts.inLog;
            break;
        case LogPlacement::Kind::SecondOfDay:
            row.status = quint8(Status::SecondReading);
            ++m_counts.second;
            break;
        case LogPlacement::Kind::NoHeight:
            row.status = quint8(Status::Refused);
            row.reason = quint8(Reason::NoHeight);
            ++m_counts.refused;
            break;
        }
    }
}

QList<NewRecord> ImportPlan::records(bool replaceSameDay)
{
    // The first reading of each day; the log's rule keeps out what it already has.
    QList<NewRecord> records;
    for (const qsizetype i : firstOfDays(false))
        records.append(recordOf(rowAt(i), replaceSameDay));
    return records;
}

LogHistory::PutResult ImportPlan::apply(LogHistory& log, bool replaceSameDay, float fallbackHeightCm)
{
    return log.put(records(replaceSameDay), fallbackHeightCm);
}

ImportPlan::Entry ImportPlan::entry(qsizetype index) const
{
    const ImportRow& row = rowAt(index);
    const size_t part = partOf(index);
    Entry e;
    e.line = row.line + m_partLine[part];
    e.date = row.day != 0 ? QDate::fromJulianDay(row.day) : QDate();
    e.timeGiven = row.minutes >= 0;
    const int minutes = minutesOr(row, defaultTime().hour() * 60 + defaultTime().minute());
    e.time = QTime(minutes / 60, minutes % 60);
    e.weight = row.weight;
    const Candidate candidate = m_candidates.value(index);
    e.height = candidate.recordHeight > 0 ? candidate.recordHeight : row.height;
    e.status = Status(row.status);
    e.reason = Reason(row.reason);
    e.detail = m_details.value(index);
    e.logRow = candidate.logRow;
    return e;
}

ImportPlan::Counts ImportPlan::counts() const
{
    return m_counts;
}
