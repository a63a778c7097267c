#pragma once

#include "HistoryOrder.h"
#include "LogHistory.h"
#include "WeightTrend.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QStringList>

#include <functional>

// The log's rows for a table, newest first by date and time (HistoryOrder).
// Cells are formatted only when a view asks for them, so a log of any
// length opens at once. Records show their date, time, height, weight, that
// day's moving average and the change from the record before, BMI and its
// class; weights and BMI with one decimal, so that a column reads down at a
// glance, their stored text in the tooltip and in the editor, so that a
// correction starts from what the log holds. Any other line shows its own
// text (its start, when long), in a grey that still reads at 4.5:1, in the
// first column. Changes go through here, so that every view of the rows
// follows them row by row.
class HistoryModel : public QAbstractTableModel, private LogHistory::Listener
{
    Q_OBJECT
public:
    enum Column {
        DateColumn,
        TimeColumn,
        HeightColumn,
        WeightColumn,
        TrendColumn,
        ChangeColumn,
        BmiColumn,
        ClassColumn,
        ColumnCount
    };
    // What a put of records is to the person: named by 元に戻す and やり直す.
    enum class PutKind { MissedDay, Import };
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
    // Takes the moving averages from trend, a trend of the log's records such
    // as the chart beside the table holds, rather than reading them again:
    // trend must stay as it is until it is shared again or withdrawn (null).
    // exactFrom is the first day it gives exactly, for a trend of the log's
    // end only; invalid when it is of the whole log. A change of the log
    // withdraws it until it is shared again.
    void shareTrend(const WeightTrend* trend, QDate exactFrom = QDate());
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
    LogHistory::PutResult put(const QList<NewRecord>& records, float fallbackHeightCm,
                              PutKind kind = PutKind::Import);
    // Returns the view row that the change taken back (or made again) concerned.
    int undo();
    int redo();
    bool canUndo() const { return m_history.canUndo(); }
    bool canRedo() const { return m_history.canRedo(); }
    // What 元に戻す and やり直す would take back or make again: 削除, 修正,
    // 追加 or 取り込み; empty when there is nothing.
    QString undoName() const;
    QString redoName() const;

signals:
    // What can be taken back or made again, or its name, changed.
    void stepsChanged();

public:
    // The field that a height or weight column shows.
    static LogHistory::Field fieldOf(int column);
    // The text shown in each cell, the date as 2026/03/04.
    static QString dateText(QByteArrayView date);
    // A day as a question names it, with its weekday: 2011年10月15日（土）.
    static QString questionDateText(QDate day);
    // A stored number with one decimal, rounded half away from zero from its
    // digits (65.15 shows 65.2); the text itself when it is no plain number.
    static QString oneDecimal(QByteArrayView stored);
    // Tenths of a kilogram as the change column shows them: +0.3, −0.2, ±0.0.
    static QString signedTenths(qint64 tenths);
    // The tooltip of a number shown rounded.
    static QString storedTip(QByteArrayView stored);

private:
    void aboutToChange(const LogHistory::Change& change) override;
    void changed(const LogHistory::Change& change) override;
    // The moving average at the end of day, the day of the record in
    // viewRow; none for a line that is no record.
    std::optional<double> trendOfRow(int viewRow, const LogHistory::Record& record) const;
    // Reads the moving averages of the rows near the top, or of all of them.
    void readTrend(bool whole) const;
    // The change from the record before the one in viewRow, in tenths of a
    // kilogram as the two weights are shown; none for the first record.
    std::optional<qint64> changeOfRow(int viewRow) const;
    // The moving averages and the change column depend on rows around the
    // one that changed: the whole of both columns is drawn again.
    void trendColumnsChanged();
    // The view row of a log row a change concerned, which may be gone.
    int shownRow(qsizetype logRow) const;
    // Keeps the names of what can be taken back and made again in step with
    // the log's lists, after a change named name (empty for none).
    void followSteps(const QString& name);

    LogHistory& m_history;
    HistoryOrder m_order;
    // A view asks for a row's cells one after another: the row is read once.
    mutable int m_cachedRow = -1;
    mutable std::optional<LogHistory::Record> m_cachedRecord;
    std::function<void(const QModelIndex&, const QString&)> m_editCommitted;
    // The moving average by view row, read when a view first asks for one:
    // over the last two years of the log at first, which gives the last year
    // exactly to the 0.1 kg shown (0.9^365 of what came before is left), and
    // over the whole log once an older row is asked for.
    mutable QList<float> m_trendByRow;
    mutable bool m_trendWhole = false;
    mutable QDate m_trendExactFrom; // invalid: exact for every row read
    const WeightTrend* m_sharedTrend = nullptr;
    QDate m_sharedExactFrom;
    QStringList m_undoNames;
    QStringList m_redoNames;
};
