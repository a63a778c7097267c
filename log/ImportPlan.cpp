#include "ImportPlan.h"

#include "LogPlacement.h"

#include <algorithm>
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
    }
    return QString();
}

ImportPlan::ImportPlan(Source source, QString path, QDate today)
    : m_source(source)
    , m_path(std::move(path))
    , m_today(today)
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

void ImportPlan::addRefused(ImportRow row, Reason reason, const QString& detail)
{
    row.readReason = quint8(reason);
    if (!detail.isEmpty()) {
        row.detail = qint32(m_details.size());
        m_details.append(detail.size() > kLongestDetail ? detail.first(kLongestDetail) + u'…' : detail);
    }
    m_rows.append(row);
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

void ImportPlan::finish()
{
    // A day above 12 tells which number is the day; a file that says both
    // ways follows the rows that say it more often, and the others do not read.
    qsizetype open = 0;
    qsizetype dayFirst = 0;
    qsizetype monthFirst = 0;
    for (const ImportRow& row : std::as_const(m_rows)) {
        if (row.readReason != 0 || !row.orderOpen)
            continue;
        ++open;
        dayFirst += row.first > kMonths && row.second <= kMonths ? 1 : 0;
        monthFirst += row.second > kMonths && row.first <= kMonths ? 1 : 0;
    }
    if (open == 0)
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

QDate ImportPlan::dateOf(const ImportRow& row) const
{
    if (!row.orderOpen)
        return QDate(row.year, row.first, row.second);
    switch (m_order) {
    case DateOrder::DayFirst:
        return QDate(row.year, row.second, row.first);
    case DateOrder::MonthFirst:
        return QDate(row.year, row.first, row.second);
    case DateOrder::NotNeeded:
    case DateOrder::Ambiguous:
        break;
    }
    return QDate();
}

void ImportPlan::resolve()
{
    m_firstDate = QDate();
    m_lastDate = QDate();
    m_rowHeights.clear();
    for (ImportRow& row : m_rows) {
        row.reason = row.readReason;
        row.logRow = -1;
        row.recordHeight = 0;
        const QDate date = row.reason == 0 ? dateOf(row) : QDate();
        // Until an ambiguous order is settled its rows wait as they are.
        const bool waiting = row.orderOpen && m_order == DateOrder::Ambiguous;
        if (row.reason == 0 && !waiting) {
            if (!date.isValid())
                row.reason = quint8(Reason::DateUnreadable);
            else if (date > m_today)
                row.reason = quint8(Reason::DateAfterToday);
        }
        if (row.reason == 0 && date.isValid()) {
            m_firstDate = m_firstDate.isValid() ? std::min(m_firstDate, date) : date;
            m_lastDate = m_lastDate.isValid() ? std::max(m_lastDate, date) : date;
            if (row.height > 0)
                m_rowHeights.append({date.toJulianDay(), row.height});
        }
        row.status = quint8(row.reason == 0 ? Status::Added : Status::Refused);
    }
    m_rowHeights += m_heights;
    std::stable_sort(m_rowHeights.begin(), m_rowHeights.end(),
                     [](const SourceHeight& a, const SourceHeight& b) { return a.day < b.day; });
}

qint64 ImportPlan::sourceHeight(const ImportRow& row, qint64 day) const
{
    if (row.height > 0)
        return row.height;
    const auto later = std::upper_bound(m_rowHeights.cbegin(), m_rowHeights.cend(), day,
                                        [](qint64 d, const SourceHeight& h) { return d < h.day; });
    return later == m_rowHeights.cbegin() ? 0 : (later - 1)->height;
}

NewRecord ImportPlan::recordOf(const ImportRow& row, bool replaceSameDay) const
{
    const QDate date = dateOf(row);
    const int minutes = minutesOr(row, defaultTime().hour() * 60 + defaultTime().minute());
    return {date, QTime(minutes / 60, minutes % 60), row.weight, sourceHeight(row, date.toJulianDay()),
            replaceSameDay};
}

QList<qsizetype> ImportPlan::firstOfDays() const
{
    if (m_order == DateOrder::Ambiguous)
        throw std::logic_error("the date order has to be settled first");
    const qint64 first = m_firstDate.isValid() ? m_firstDate.toJulianDay() : 0;
    const qint64 span = m_firstDate.isValid() ? m_lastDate.toJulianDay() - first + 1 : 0;
    // One slot a day of the span: files run to millions of rows, of a few
    // thousand days.
    QList<qsizetype> best(span, -1);
    const int otherwise = defaultTime().hour() * 60 + defaultTime().minute();
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const ImportRow& row = m_rows[i];
        if (row.reason != 0)
            continue;
        qsizetype& slot = best[dateOf(row).toJulianDay() - first];
        // The morning weight: the earliest of the day, the first written among equals.
        if (slot < 0 || minutesOr(row, otherwise) < minutesOr(m_rows[slot], otherwise))
            slot = i;
    }
    best.removeAll(-1);
    return best;
}

void ImportPlan::compare(const LogHistory& log, float fallbackHeightCm)
{
    const QList<qsizetype> firsts = firstOfDays();
    for (ImportRow& row : m_rows) {
        if (row.reason == 0)
            row.status = quint8(Status::SecondReading);
    }
    QList<NewRecord> records;
    records.reserve(firsts.size());
    for (const qsizetype i : firsts)
        records.append(recordOf(m_rows[i], true));
    const LogPlacement placement(log, records, fallbackHeightCm);
    for (qsizetype k = 0; k < firsts.size(); ++k) {
        ImportRow& row = m_rows[firsts[k]];
        const LogPlacement::Outcome& outcome = placement.outcomes()[k];
        row.logRow = qint32(outcome.logRow);
        row.recordHeight = qint32(outcome.height);
        switch (outcome.kind) {
        case LogPlacement::Kind::Inserted:
            row.status = quint8(Status::Added);
            break;
        case LogPlacement::Kind::Replaced:
        case LogPlacement::Kind::KeptDiffers:
            row.status = quint8(Status::InLogDiffers);
            break;
        case LogPlacement::Kind::KeptSame:
            row.status = quint8(Status::InLog);
            break;
        case LogPlacement::Kind::SecondOfDay:
            row.status = quint8(Status::SecondReading);
            break;
        case LogPlacement::Kind::NoHeight:
            row.status = quint8(Status::Refused);
            row.reason = quint8(Reason::NoHeight);
            break;
        }
    }
}

QList<NewRecord> ImportPlan::records(bool replaceSameDay) const
{
    // The first reading of each day; the log's rule keeps out what it already has.
    QList<NewRecord> records;
    for (const qsizetype i : firstOfDays())
        records.append(recordOf(m_rows[i], replaceSameDay));
    return records;
}

LogHistory::PutResult ImportPlan::apply(LogHistory& log, bool replaceSameDay, float fallbackHeightCm) const
{
    return log.put(records(replaceSameDay), fallbackHeightCm);
}

ImportPlan::Entry ImportPlan::entry(qsizetype index) const
{
    const ImportRow& row = m_rows[index];
    Entry e;
    e.line = row.line;
    e.date = row.readReason == 0 ? dateOf(row) : QDate();
    e.timeGiven = row.minutes >= 0;
    const int minutes = minutesOr(row, defaultTime().hour() * 60 + defaultTime().minute());
    e.time = QTime(minutes / 60, minutes % 60);
    e.weight = row.weight;
    e.height = row.recordHeight > 0 ? row.recordHeight : row.height;
    e.status = Status(row.status);
    e.reason = Reason(row.reason);
    if (row.detail >= 0)
        e.detail = m_details[row.detail];
    e.logRow = row.logRow;
    return e;
}

ImportPlan::Counts ImportPlan::counts() const
{
    Counts c;
    for (const ImportRow& row : m_rows) {
        switch (Status(row.status)) {
        case Status::Added:
            ++c.added;
            break;
        case Status::InLog:
            ++c.inLog;
            break;
        case Status::InLogDiffers:
            ++c.differs;
            break;
        case Status::SecondReading:
            ++c.second;
            break;
        case Status::Refused:
            ++c.refused;
            break;
        }
    }
    return c;
}
