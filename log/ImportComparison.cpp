#include "ImportComparison.h"

#include "Bmi.h"
#include "HistoryPoints.h"
#include "LogPlacement.h"
#include "NumberCheck.h"
#include "TrendCheck.h"
#include "WeightTrend.h"

#include <algorithm>
#include <cmath>

namespace {

using Reason = ImportPlan::Reason;
using Status = ImportPlan::Status;

// How near a weight's share of the trend comes to a pound's when it is
// a number of pounds: 3 % either way.
constexpr double kUnitShareSlack = 0.03;
// A trend says something of a day only this near one of the log's records:
// a scale's export of years before the log began is not held against it.
constexpr qint64 kNearTrendDays = 90;

// The BMI as an Add writes it lies within what a body can have.
bool bmiWithin(qint64 weight, qint64 height)
{
    const float bmi = ComputeBmi(ToSingle(double(weight) / 100), ToSingle(double(height) / 100));
    return bmi >= ImportPlan::kLeastBmi && bmi <= ImportPlan::kMostBmi;
}

} // namespace

ImportComparison ImportPlan::compare(const LogHistory& log, float fallbackHeightCm) &&
{
    return ImportComparison(std::move(*this), log, fallbackHeightCm);
}

ImportComparison::ImportComparison(ImportPlan&& plan, const LogHistory& log, float fallbackHeightCm)
    : m_plan(std::move(plan))
    , m_fallbackHeightCm(fallbackHeightCm)
{
    const QList<qsizetype> firsts = m_plan.firstOfDays(m_counts);
    m_firsts = firsts;
    QList<NewRecord> records;
    records.reserve(firsts.size());
    for (const qsizetype i : firsts)
        records.append(m_plan.recordOf(m_plan.rowAt(i), true));
    const LogPlacement placement(log, records, fallbackHeightCm);
    // The weights are held against the trend of the log as it is (TrendCheck,
    // as for a correction), one lookup a day.
    const WeightTrend trend = HistoryTrend(log);
    const auto nearTrend = [&trend](QDate day) -> std::optional<double> {
        const qsizetype at = trend.firstDayAfter(day.addDays(-1)); // the first day from day on
        const qint64 julian = day.toJulianDay();
        const bool nearAfter = at < trend.dayCount() && trend.dateOfDay(at).toJulianDay() - julian <= kNearTrendDays;
        const bool nearBefore = at > 0 && julian - trend.dateOfDay(at - 1).toJulianDay() <= kNearTrendDays;
        return nearAfter || nearBefore ? TrendCheck::trendAround(trend, day) : std::nullopt;
    };
    // The days of the span the log has records of: only another reading of
    // such a day can be one of them.
    std::vector<bool> inLog(firsts.isEmpty() ? 0 : size_t(m_plan.m_lastDay - m_plan.m_firstDay + 1), false);
    qsizetype withTrend = 0;
    qsizetype asPounds = 0;
    qsizetype asKilograms = 0;
    qsizetype firstAsPounds = -1;
    qsizetype firstAsKilograms = -1;
    for (qsizetype k = 0; k < firsts.size(); ++k) {
        ImportRow& row = m_plan.rowAt(firsts[k]);
        const LogPlacement::Outcome& outcome = placement.outcomes()[k];
        Candidate candidate{qint32(outcome.logRow), qint32(outcome.height)};
        candidate.heightDiffers = records[k].height > 0 && outcome.logHeight > 0 && records[k].height != outcome.logHeight;
        inLog[size_t(row.day - m_plan.m_firstDay)] = outcome.logRow >= 0;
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
        case LogPlacement::Kind::KeptSeveral:
            row.status = quint8(Status::InLogSeveral);
            ++m_counts.several;
            break;
        case LogPlacement::Kind::SecondOfDay:
            row.status = quint8(Status::SecondReading);
            ++m_counts.second;
            break;
        case LogPlacement::Kind::NoHeight:
            row.status = quint8(Status::Refused);
            row.reason = quint8(Reason::NoHeight);
            ++m_counts.refused;
            ++m_noHeightRows;
            break;
        }
        if (outcome.height > 0 && !bmiWithin(row.weight, outcome.height)) {
            // No body's: a weight or a height in another unit. The missed-day
            // dialog may write one the user insists on; an import never does.
            --(row.status == quint8(Status::Added) ? m_counts.added : m_counts.differs);
            ++m_counts.refused;
            row.status = quint8(Status::Refused);
            row.reason = quint8(Reason::BmiOutOfRange);
        }
        if (const std::optional<double> around = nearTrend(records[k].day);
            around && *around > 0 && row.status != quint8(Status::Refused)) {
            const double kg = double(row.weight) / 100;
            candidate.far = TrendCheck::isFar(kg, *around)
                && (row.status == quint8(Status::Added) || row.status == quint8(Status::InLogDiffers));
            const double share = kg / *around;
            const double pound = double(ImportPlan::kPoundDenominator) / double(ImportPlan::kPoundNumerator);
            ++withTrend;
            if (!row.pounds && std::fabs(share - pound) <= kUnitShareSlack * pound) {
                ++asPounds;
                firstAsPounds = firstAsPounds < 0 ? firsts[k] : firstAsPounds;
            } else if (row.pounds && std::fabs(share - 1 / pound) <= kUnitShareSlack / pound) {
                ++asKilograms;
                firstAsKilograms = firstAsKilograms < 0 ? firsts[k] : firstAsKilograms;
            }
        }
        candidate.ticked = row.status == quint8(Status::Added) && !candidate.far;
        m_tickedCount += candidate.ticked ? 1 : 0;
        m_candidates.insert(firsts[k], candidate);
    }
    if (asPounds * 2 > withTrend) {
        m_unitOffer = UnitOffer::ReadAsPounds;
        m_unitExample = firstAsPounds;
    } else if (asKilograms * 2 > withTrend) {
        m_unitOffer = UnitOffer::ReadAsKilograms;
        m_unitExample = firstAsKilograms;
    }

    // Another reading of a day that says what one of the log's records of
    // that day says is in the log as much as the first: a copy of the log
    // merged back shows no change.
    if (std::find(inLog.cbegin(), inLog.cend(), true) == inLog.cend())
        return;
    m_plan.forEachRow([&](ImportRow& row, qsizetype i) {
        if (row.status != quint8(Status::SecondReading) || !inLog[size_t(row.day - m_plan.m_firstDay)])
            return;
        const qsizetype same = placement.sameInLog(m_plan.recordOf(row, false));
        if (same < 0)
            return;
        row.status = quint8(Status::InLog);
        --m_counts.second;
        ++m_counts.inLog;
        m_candidates.insert(i, {qint32(same), 0});
    });
}

void ImportComparison::setTicked(qsizetype index, bool ticked)
{
    // A window's check box may be clicked on any row; only these take it.
    if (index < 0 || index >= m_plan.m_rowCount)
        return;
    const Status status = Status(m_plan.rowAt(index).status);
    if (status != Status::Added && status != Status::InLogDiffers)
        return;
    const auto at = m_candidates.find(index);
    if (at == m_candidates.end() || at->ticked == ticked)
        return;
    at->ticked = ticked;
    m_tickedCount += ticked ? 1 : -1;
}

void ImportComparison::tickAllDiffering(bool ticked)
{
    for (const qsizetype i : std::as_const(m_firsts)) {
        Candidate& candidate = m_candidates[i];
        if (m_plan.rowAt(i).status != quint8(Status::InLogDiffers) || (ticked && candidate.far) || candidate.ticked == ticked)
            continue;
        candidate.ticked = ticked;
        m_tickedCount += ticked ? 1 : -1;
    }
}

std::pair<qint64, qint64> ImportComparison::unitExample() const
{
    if (m_unitExample < 0)
        return {0, 0};
    const qint64 weight = m_plan.rowAt(m_unitExample).weight;
    return {weight, ImportPlan::convertedWeight(weight, m_unitOffer)};
}

QList<NewRecord> ImportComparison::records() const
{
    // The ticked rows by day; the log's rule keeps out what it has meanwhile.
    QList<NewRecord> records;
    for (const qsizetype i : m_firsts) {
        if (m_candidates.value(i).ticked) {
            const ImportRow& row = m_plan.rowAt(i);
            records.append(m_plan.recordOf(row, row.status == quint8(Status::InLogDiffers)));
        }
    }
    return records;
}

ImportComparison::Entry ImportComparison::entry(qsizetype index) const
{
    // A text that did not read is kept only for a row its reader refused,
    // which stays refused whatever the log says.
    Entry e = m_plan.entry(index);
    const ImportRow& row = m_plan.rowAt(index);
    const Candidate candidate = m_candidates.value(index);
    if (candidate.recordHeight > 0)
        e.height = candidate.recordHeight;
    e.status = Status(row.status);
    e.reason = Reason(row.reason);
    e.logRow = candidate.logRow;
    e.farFromTrend = candidate.far;
    e.ticked = candidate.ticked;
    e.heightDiffers = candidate.heightDiffers;
    if (e.status == Status::InLogSeveral)
        e.reason = Reason::SeveralInLog;
    else if (e.farFromTrend)
        e.reason = Reason::FarFromTrend;
    return e;
}
