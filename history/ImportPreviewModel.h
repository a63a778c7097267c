#pragma once

#include "ImportComparison.h"

#include <QAbstractTableModel>

#include <vector>

class LogHistory;

// The rows of a file chosen for import, for the preview's table: one a row
// found, in the file's order, with a tick for what 取り込む writes and what
// taking it in does to it. A row whose day the log has shows that record
// beside it. Cells are made only when a view asks for them, so a file of
// millions of rows opens at once; only the option to show the differences
// alone looks at every row, once.
class ImportPreviewModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        TickColumn,
        LineColumn,
        DateColumn,
        TimeColumn,
        WeightColumn,
        HeightColumn,
        InLogColumn,
        OutcomeColumn,
        ColumnCount
    };

    // The rows counted by what becomes of them, with the ticks as they are.
    struct Counts {
        qsizetype added = 0;        // ticked Added
        qsizetype replaced = 0;     // ticked InLogDiffers
        qsizetype kept = 0;         // unticked InLogDiffers, InLogSeveral
        qsizetype same = 0;         // InLog
        qsizetype skipped = 0;      // second readings, unticked Added
        qsizetype refused = 0;
        qsizetype differing = 0;    // InLogDiffers, ticked or not
    };

    // comparison and log must outlive the model.
    ImportPreviewModel(ImportComparison& comparison, const LogHistory& log, QObject* parent = nullptr);

    // The plan was read or compared again: every row anew.
    void planChanged();
    // Only the rows that would change something or cannot be taken: a copy
    // of the log is mostly its own records.
    bool onlyDifferences() const { return m_onlyDifferences; }
    void setOnlyDifferences(bool only);
    // The plan's index of a row of the model.
    qsizetype planIndex(int row) const;
    // Ticks a row (Added, InLogDiffers); false when it cannot be ticked.
    bool setTicked(int row, bool ticked);
    // Ticks every day that differs, or none: 「同じ日の記録はファイルの値で上書きする」.
    void tickAllDiffering(bool ticked);
    const Counts& counts() const { return m_counts; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Whether a row can be ticked.
    static bool tickable(const ImportPlan::Entry& entry);
    // What becomes of a row, as its last column says it.
    static QString outcomeText(const ImportPlan::Entry& entry);
    // Every outcome a row can have, without a detail of its own: the
    // widest of them sets the column's width.
    static QStringList outcomeTexts();
    // The weight as the row gives it: in kilograms, and in pounds when read so.
    static QString weightText(const ImportPlan::Entry& entry);
    // The rows counted by what becomes of them, leaving out what none has.
    static QString countsText(const Counts& counts);
    // The first and the last day found.
    static QString spanText(QDate first, QDate last);

signals:
    // A tick changed: the counts and 取り込む follow.
    void ticksChanged();

private:
    QString cellText(const ImportPlan::Entry& entry, int column) const;
    const ImportPlan::Entry& entryOfRow(int row) const;
    void countRows();

    ImportComparison& m_comparison;
    const LogHistory& m_log;
    bool m_onlyDifferences = false;
    std::vector<qsizetype> m_shown; // the plan's indices shown, while only the differences are
    Counts m_counts;
    // A view asks for a row's cells one after another: the row is made once.
    mutable qsizetype m_cachedRow = -1;
    mutable ImportPlan::Entry m_cached;
};
