#pragma once

#include "ImportPlan.h"
#include "NewRecord.h"

#include <QHash>
#include <QList>

#include <utility>

// A plan compared with the log as it was: what the preview shows and what
// 「取り込む」 writes. Made only by ImportPlan::compare(), so that nothing is
// asked of a plan that has not met the log, and nothing of a comparison
// that is out of date: to read the plan otherwise, take it back with plan()
// and compare again. A window, like the tests, goes on from compare() so:
//   1. If unitOffer() is not None, ask whether the weights are pounds (or
//      kilograms); on yes, plan().convertWeights() and compare() again. If
//      needsHeight(), ask for a height and compare() again with it.
//   2. Show rowCount() rows with entry(i), counts() and firstDate() to
//      lastDate(). Each Added or InLogDiffers row has a tick the user may
//      change (setTicked(), tickAllDiffering() for
//      「同じ日の記録はファイルの値で上書きする」); what is ticked is written.
//   3. On 「取り込む」, LogHistory::put(records(), fallbackHeightCm()).
class ImportComparison
{
public:
    using Entry = ImportPlan::Entry;
    using Counts = ImportPlan::Counts;
    using UnitOffer = ImportPlan::UnitOffer;

    // What was read; its rows as read, the span and the source.
    const ImportPlan& read() const { return m_plan; }
    // The plan back, to be read otherwise and compared again.
    ImportPlan plan() && { return std::move(m_plan); }

    qsizetype rowCount() const { return m_plan.rowCount(); }
    Entry entry(qsizetype index) const;
    Counts counts() const { return m_counts; }
    QDate firstDate() const { return m_plan.firstDate(); }
    QDate lastDate() const { return m_plan.lastDate(); }
    // The main dialog's height (or the one answered) the log's height rule
    // was followed with, and that the write follows too.
    float fallbackHeightCm() const { return m_fallbackHeightCm; }

    // The ticks. Only an Added or InLogDiffers row takes one; for any other
    // the call does nothing.
    void setTicked(qsizetype index, bool ticked);
    // Ticks every InLogDiffers row not far from the trend, or unticks every
    // one (「同じ日の記録はファイルの値で上書きする」); a far one is ticked on its own.
    void tickAllDiffering(bool ticked);
    // How many rows 「取り込む」 writes.
    qsizetype tickedCount() const { return m_tickedCount; }
    // Whether rows are refused for want of a height alone: none in the file,
    // the log or the main dialog. Asked once, and compared again with it.
    bool needsHeight() const { return m_noHeightRows > 0; }

    // Whether the weights look like another unit.
    UnitOffer unitOffer() const { return m_unitOffer; }
    // A weight of the file as read and as the offer would read it, in
    // hundredths of a kilogram, for the question (the first row the offer
    // counted); {0, 0} when there is no offer.
    std::pair<qint64, qint64> unitExample() const;

    // What 「取り込む」 puts into the log: the ticked rows, each InLogDiffers
    // one replacing its day's record.
    QList<NewRecord> records() const;

private:
    friend class ImportPlan;
    ImportComparison(ImportPlan&& plan, const LogHistory& log, float fallbackHeightCm);

    // What the comparison found for the first reading of each day, and for
    // another reading that the log has.
    struct Candidate {
        qint32 logRow = -1;      // the day's record in the log
        qint32 recordHeight = 0; // the height the record is written with
        bool ticked = false;
        bool far = false;
        bool heightDiffers = false;
    };

    ImportPlan m_plan;
    float m_fallbackHeightCm = 0;
    Counts m_counts;
    QHash<qsizetype, Candidate> m_candidates;
    QList<qsizetype> m_firsts; // the first reading of each day, by day
    qsizetype m_tickedCount = 0;
    qsizetype m_noHeightRows = 0;
    UnitOffer m_unitOffer = UnitOffer::None;
    qsizetype m_unitExample = -1;
};
