#pragma once

#include "ImportPlan.h"

#include <QAbstractTableModel>

class LogHistory;

// The rows of a file chosen for import, for the preview's table: one a row
// found, in the file's order, with what taking it in does to it. A row
// whose day the log has shows that record beside it. Cells are made only when
// a view asks for them, so a file of millions of rows opens at once.
class ImportPreviewModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        LineColumn,
        DateColumn,
        TimeColumn,
        WeightColumn,
        HeightColumn,
        InLogColumn,
        OutcomeColumn,
        ColumnCount
    };

    // plan and log must outlive the model.
    ImportPreviewModel(const ImportPlan& plan, const LogHistory& log, QObject* parent = nullptr);

    // Whether a day the log has with other values is replaced (the option
    // 「同じ日は取り込んだ記録で置き換える」).
    bool replacing() const { return m_replacing; }
    void setReplacing(bool replacing);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // What becomes of a row, as its last column says it.
    static QString outcomeText(const ImportPlan::Entry& entry, bool replacing);
    // The rows counted by what becomes of them.
    static QString countsText(const ImportPlan::Counts& counts, bool replacing);
    // The first and the last day found.
    static QString spanText(QDate first, QDate last);

private:
    QString cellText(const ImportPlan::Entry& entry, int column) const;

    const ImportPlan& m_plan;
    const LogHistory& m_log;
    bool m_replacing = false;
    // A view asks for a row's cells one after another: the row is made once.
    mutable qsizetype m_cachedRow = -1;
    mutable ImportPlan::Entry m_cached;
};
