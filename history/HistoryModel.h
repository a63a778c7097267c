#pragma once

#include "HistoryOrder.h"
#include "LogHistory.h"

#include <QAbstractTableModel>

#include <functional>

// The log's rows for a table, newest first by date and time (HistoryOrder).
// Cells are formatted only when a view asks for them, so a log of any
// length opens at once. Records show their date, time, height, weight, BMI
// and its class; any other line shows its own text (its start, when long),
// in a grey that still reads at 4.5:1, in the first column. Changes go through here, so that every view of the rows follows
// them row by row.
class HistoryModel : public QAbstractTableModel, private LogHistory::Listener
{
    Q_OBJECT
public:
    enum Column { DateColumn, TimeColumn, HeightColumn, WeightColumn, BmiColumn, ClassColumn, ColumnCount };
    // The most of a line that is no record a row shows, in characters.
    static constexpr qsizetype kShownLineChars = 300;

    // history must outlive the model; the model follows every change of it.
    explicit HistoryModel(LogHistory& history, QObject* parent = nullptr);
    ~HistoryModel() override;

    const LogHistory& history() const { return m_history; }
    // Between the rows of the table and those of the log.
    qsizetype logRow(int viewRow) const { return m_order.logRow(viewRow); }
    int viewRow(qsizetype logRow) const { return int(m_order.viewRow(logRow)); }
    // The log's lines stand in date and time order (see HistoryOrder).
    bool inDateOrder() const { return m_order.inFileOrder(); }
    // The record shown in viewRow, none for a line that is not one.
    std::optional<LogHistory::Record> record(int viewRow) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // An edited height or weight is handed to whoever set editCommitted; the
    // cell keeps its text until that one has stored the correction.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void setEditCommitted(std::function<void(const QModelIndex&, const QString&)> handler);

    // The log's changes, by view row, each throwing as LogHistory does. When
    // the log had changed meanwhile, the model is reset to it as read again.
    DataErrorKind correct(int viewRow, LogHistory::Field field, const QString& text);
    void remove(int viewRow);
    // Records from elsewhere put in as one change (see LogHistory::put); the
    // rows it gives are the log's, to be turned into view rows with viewRow().
    LogHistory::PutResult put(const QList<NewRecord>& records, float fallbackHeightCm);
    // Returns the view row that the change taken back concerned.
    int undo();
    bool canUndo() const { return m_history.canUndo(); }

    // The field that a height or weight column shows.
    static LogHistory::Field fieldOf(int column);
    // The text shown in each cell, the date as 2026/03/04.
    static QString dateText(QByteArrayView date);

private:
    void aboutToChange(const LogHistory::Change& change) override;
    void changed(const LogHistory::Change& change) override;

    LogHistory& m_history;
    HistoryOrder m_order;
    // A view asks for a row's cells one after another: the row is read once.
    mutable int m_cachedRow = -1;
    mutable std::optional<LogHistory::Record> m_cachedRecord;
    std::function<void(const QModelIndex&, const QString&)> m_editCommitted;
};
