#include "ImportPlan.h"

#include "CivilDate.h"
#include "FreshMemory.h"
#include "NumberCheck.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

using Reason = ImportPlan::Reason;
using Status = ImportPlan::Status;

constexpr int kMonths = 12;
static_assert(int(Status::Refused) < 8, "a status fits ImportRow::status");
// A text that did not read is shown by its start.
constexpr qsizetype kLongestDetail = 40;

constexpr int kDefaultSecond = 7 * 3600; // ImportPlan::defaultTime()

int secondOr(const ImportRow& row)
{
    return row.secondOfDay >= 0 ? row.secondOfDay : kDefaultSecond;
}

// What compare() sets, set back before it compares again.
bool fromComparing(quint8 reason)
{
    return reason == quint8(Reason::NoHeight) || reason == quint8(Reason::BmiOutOfRange);
}

qint64 roundedRatio(qint64 value, qint64 numerator, qint64 denominator)
{
    // Half away from zero, as the readers round.
    const qint64 product = value * numerator;
    return (product >= 0 ? product + denominator / 2 : product - denominator / 2) / denominator;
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
        return withDetail(QStringLiteral("日付が読み取れません"), detail);
    case Reason::TimeUnreadable:
        return withDetail(QStringLiteral("時刻が読み取れません"), detail);
    case Reason::NoWeight:
        return QStringLiteral("体重がありません");
    case Reason::WeightUnreadable:
        return withDetail(QStringLiteral("体重が読み取れません"), detail);
    case Reason::UnitUnknown:
        return withDetail(QStringLiteral("単位が読み取れません"), detail);
    case Reason::WeightZero:
        return QStringLiteral("体重が 0 です");
    case Reason::WeightNegative:
        return QStringLiteral("体重が負の値です");
    case Reason::WeightTooHigh:
        return QStringLiteral("体重が 500 kg を超えています");
    case Reason::HeightUnreadable:
        return withDetail(QStringLiteral("身長が読み取れません"), detail);
    case Reason::DateAfterToday:
        return QStringLiteral("未来の日付です");
    case Reason::NotARecord:
        return withDetail(QStringLiteral("記録の形ではありません"), detail);
    case Reason::LineTooLong:
        return QStringLiteral("行が長すぎます");
    case Reason::NoHeight:
        return QStringLiteral("身長がわからないため、BMI を計算できません");
    case Reason::HeightOutOfRange:
        return withDetail(QStringLiteral("身長が 50〜272 cm の範囲外です"), detail);
    case Reason::BmiOutOfRange:
        return QStringLiteral("BMI が 5〜200 の範囲外になります");
    case Reason::SeveralInLog:
        return QStringLiteral("記録ファイルのこの日には記録が複数あります");
    case Reason::FarFromTrend:
        return QStringLiteral("移動平均から大きく離れています");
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

// Works on the unclamped weight; kMostWeight itself is still accepted.
ImportPlan::Reason ImportPlan::weightRefusal(qint64 hundredths)
{
    if (hundredths == 0)
        return Reason::WeightZero;
    if (hundredths < 0)
        return Reason::WeightNegative;
    return hundredths > kMostWeight ? Reason::WeightTooHigh : Reason::None;
}

// Rows live in several vectors, each with the index of its first row and an offset for its line
// numbers. Adding goes on in the last part only while its offset is 0; behind an appended part
// with another offset a new one is begun, or the lines of new rows would be shifted.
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
            row.day = qint32(CivilDate::julianDay(row.year, row.first, row.second));
        if (row.day == 0)
            row.readReason = quint8(Reason::DateUnreadable);
        else if (row.day > m_todayDay)
            row.readReason = quint8(Reason::DateAfterToday);
    }
    if (row.readReason == 0 && row.height > 0 && (row.height < kLeastHeight || row.height > kMostBodyHeight)) {
        // Metres or inches taken for centimetres, or a slip: no body's height.
        row.readReason = quint8(Reason::HeightOutOfRange);
        addDetail(m_rowCount - 1, QString::fromLatin1(HundredthsText(row.height)) + QStringLiteral(" cm"));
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

void ImportPlan::faultInRows(qsizetype rows)
{
    if (m_parts.empty() || m_partLine.back() != 0)
        return;
    std::vector<ImportRow>& part = m_parts.back();
    const auto room = std::min(part.capacity() - part.size(), size_t(rows));
    // The pages wholly ahead of the last row: the one it is on is in already.
    PopulateForWriting(reinterpret_cast<char*>(part.data() + part.size()), qint64(room * sizeof(ImportRow)));
}

void ImportPlan::addDetail(qsizetype index, QString detail)
{
    if (m_details.size() < size_t(kMostDetails))
        m_details.emplace_back(index, std::move(detail));
    else
        ++m_detailsLeftOut;
}

QString ImportPlan::detailOf(qsizetype index) const
{
    const auto at = std::lower_bound(m_details.cbegin(), m_details.cend(), index,
                                     [](const std::pair<qsizetype, QString>& d, qsizetype i) { return d.first < i; });
    return at != m_details.cend() && at->first == index ? at->second : QString();
}

void ImportPlan::addRefused(ImportRow row, Reason reason, const QString& detail)
{
    row.readReason = quint8(reason);
    if (!detail.isEmpty())
        addDetail(m_rowCount, detail.size() > kLongestDetail ? detail.first(kLongestDetail) + u'…' : detail);
    add(row);
}

void ImportPlan::addWeighed(ImportRow row, qint64 weight, QByteArrayView text, UnitFactor unit)
{
    row.weight = qint32(std::clamp<qint64>(weight, -kMostWeight - 1, kMostWeight + 1));
    Reason refusal = weightRefusal(weight);
    if (weight == kMostWeight && !text.isEmpty()) {
        // 500.004 kg is above 500 kg though it rounds to it: read to a
        // thousandth of a hundredth.
        const std::optional<qint64> finer = DecimalHundredths(text, {unit.numerator * 1000, unit.decimals});
        if (finer && *finer > kMostWeight * 1000)
            refusal = Reason::WeightTooHigh;
    }
    if (refusal == Reason::None)
        add(row);
    else
        addRefused(row, refusal);
}

void ImportPlan::addHeight(QDate date, qint64 hundredths)
{
    if (date.isValid() && hundredths >= kLeastHeight && hundredths <= kMostBodyHeight)
        m_heights.append({date.toJulianDay(), hundredths});
}

void ImportPlan::append(ImportPlan&& part, quint32 firstLine)
{
    for (auto& [index, detail] : part.m_details)
        addDetail(m_rowCount + index, std::move(detail));
    m_detailsLeftOut += part.m_detailsLeftOut;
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

// Finds the last part that starts at or before the index: with starts 0, 100 and 250, index 120
// gives part 1. An empty part shares its start with the next one and is passed over. The index
// must be that of an existing row.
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
            // 31/01 speaks for day first and 01/31 for month first; 05/04 says nothing and is not
            // counted.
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

// Can be called again with the other order, as resolve() starts from the two numbers as read.
// Statuses against the log and the counts come from compare(), which has to run after this.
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
        return CivilDate::julianDay(row.year, row.second, row.first);
    case DateOrder::MonthFirst:
        return CivilDate::julianDay(row.year, row.first, row.second);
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
            // Clears what an earlier order left behind. 03/13 is unreadable as day first, having
            // no month 13, but reads as March 13 once the order is month first.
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
            // Rows still waiting for their order have day 0 and must not pull the start of the
            // span down to it.
            if (row.day == 0)
                return;
            first = std::min(first, qint64(row.day));
            last = std::max(last, qint64(row.day));
            someWithout = someWithout || row.height == 0;
        });
    }
    m_firstDay = first <= last ? first : 0;
    // With no dated row the span is 0 to -1, so that last - first + 1 gives a length of 0.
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
        // A height given after the last day can serve no row, as heights are only carried forward.
        if (h.day > m_lastDay)
            continue;
        if (h.day >= m_firstDay)
            m_heightOnDay[size_t(h.day - m_firstDay)] = h.height;
        else if (h.day >= beforeDay) {
            // Heights need not come in date order, so the latest day is kept; >= lets the later
            // entry win within a day.
            before = h.height;
            beforeDay = h.day;
        }
    }
    // This runs after the heights given apart, so a row's own height wins over them on the same
    // day.
    forEachRow([&](const ImportRow& row, qsizetype) {
        if (row.day != 0 && row.reason == 0 && row.height > 0)
            m_heightOnDay[size_t(row.day - m_firstDay)] = row.height;
    });
    // Fills each gap with the height before it: 0, 17000, 0 becomes 0, 17000, 17000. Days before
    // the first known height stay 0.
    for (qint64& height : m_heightOnDay) {
        if (height == 0)
            height = before;
        before = height;
    }
}

// A row's own height comes first. The table is empty when no row needs it, and otherwise covers
// the whole span, so the row has to have a settled day.
qint64 ImportPlan::sourceHeight(const ImportRow& row) const
{
    if (row.height > 0 || m_heightOnDay.empty())
        return row.height;
    return m_heightOnDay[size_t(row.day - m_firstDay)];
}

NewRecord ImportPlan::recordOf(const ImportRow& row, bool replaceSameDay) const
{
    // The log keeps minutes.
    const int minutes = secondOr(row) / 60;
    return {QDate::fromJulianDay(row.day), QTime(minutes / 60, minutes % 60), row.weight, sourceHeight(row),
            replaceSameDay};
}

QList<qsizetype> ImportPlan::firstOfDays(Counts& counts)
{
    if (m_order == DateOrder::Ambiguous)
        throw std::logic_error("the date order has to be settled first");
    // One slot a day of the span: files run to millions of rows, of a few
    // thousand days.
    std::vector<qsizetype> best(size_t(m_lastDay - m_firstDay + 1), -1);
    std::vector<int> bestSecond(best.size());
    counts = Counts();
    forEachRow([&](ImportRow& row, qsizetype i) {
        // Read before the status is written: they share a word, and a read
        // of it behind a write of a part stalls (a million rows are gone through).
        const int second = secondOr(row);
        // What the last comparison with a log said goes.
        if (fromComparing(row.reason))
            row.reason = 0;
        row.status = quint8(row.reason == 0 ? Status::SecondReading : Status::Refused);
        if (row.reason != 0) {
            ++counts.refused;
            return;
        }
        ++counts.second;
        const size_t day = size_t(row.day - m_firstDay);
        // The morning weight: the earliest of the day by the source's own
        // clock, seconds included (a newest-first export lists the later
        // of two readings in one minute first), the first written among equals.
        if (best[day] < 0 || second < bestSecond[day]) {
            best[day] = i;
            bestSecond[day] = second;
        }
    });
    QList<qsizetype> firsts;
    for (const qsizetype i : best) {
        if (i >= 0)
            firsts.append(i);
    }
    counts.second -= firsts.size();
    return firsts;
}

qint64 ImportPlan::convertedWeight(qint64 hundredths, UnitOffer offer)
{
    switch (offer) {
    case UnitOffer::ReadAsPounds:
        return roundedRatio(hundredths, kPoundNumerator, kPoundDenominator);
    case UnitOffer::ReadAsKilograms:
        return roundedRatio(hundredths, kPoundDenominator, kPoundNumerator);
    case UnitOffer::None:
        break;
    }
    return hundredths;
}

void ImportPlan::convertWeights(UnitOffer offer)
{
    if (offer == UnitOffer::None)
        return;
    const bool toPounds = offer == UnitOffer::ReadAsPounds;
    forEachRow([&](ImportRow& row, qsizetype) {
        if (row.readReason != 0 || row.pounds == toPounds)
            return;
        const qint64 weight = convertedWeight(row.weight, offer);
        row.weight = qint32(std::min(weight, kMostWeight + 1));
        row.pounds = toPounds;
        if (weightRefusal(weight) != Reason::None) {
            row.readReason = quint8(weightRefusal(weight));
            row.reason = row.readReason;
            row.status = quint8(Status::Refused);
        }
    });
}

ImportPlan::Entry ImportPlan::entry(qsizetype index) const
{
    const ImportRow& row = rowAt(index);
    Entry e;
    e.line = row.line + m_partLine[partOf(index)];
    e.date = row.day != 0 ? QDate::fromJulianDay(row.day) : QDate();
    e.timeGiven = row.secondOfDay >= 0;
    const int minutes = secondOr(row) / 60;
    e.time = QTime(minutes / 60, minutes % 60);
    e.pounds = row.pounds;
    e.weight = row.weight;
    e.height = row.height;
    // As the file alone says, whatever a comparison said since.
    e.reason = fromComparing(row.reason) ? Reason::None : Reason(row.reason);
    e.status = e.reason == Reason::None ? Status::Added : Status::Refused;
    e.detail = e.status == Status::Refused ? detailOf(index) : QString();
    return e;
}
