#pragma once

#include "LogHistory.h"

#include <QDialog>

class HistoryChart;
class HistoryModel;
class QLabel;
class QPushButton;
class QSplitter;
class QTableView;
class RecordsFromElsewhere;

// Every record of the log in a table, newest first, where a past height or
// weight is corrected and a row deleted, each stored at once and all or
// nothing; the last changes can be taken back and made again. Opened modally by the main
// dialog's 修正 button, over the log that dialog uses.
//
// The table sits in a vertical splitter, so that more views of the same rows
// can be put above or below it (splitter()->insertWidget(0, view)); they share
// model() and follow selectLogRow() and the table's selection model.
class HistoryWindow : public QDialog
{
    Q_OBJECT
public:
    // Reads the log at logPath; a failure is a FileError and no window is shown.
    explicit HistoryWindow(const QString& logPath, QWidget* owner = nullptr,
                           int lockTimeoutMs = WeightLogFile::kDefaultLockTimeoutMs);
    ~HistoryWindow() override;

    // Shows the window modally, centred over its owner.
    int DoModal();

    HistoryModel* model() const { return m_model; }
    QTableView* table() const { return m_table; }
    // The weight over time, above the table.
    HistoryChart* chart() const { return m_chart; }
    QSplitter* splitter() const { return m_splitter; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* undoButton() const { return m_undo; }
    QPushButton* redoButton() const { return m_redo; }
    QPushButton* closeButton() const { return m_close; }
    // 「記録を追加…」, 「取り込む…」 and the conflict copies beside the log.
    RecordsFromElsewhere* elsewhere() const { return m_elsewhere; }
    // The height in the main dialog when it opened the window (cm, 0 for
    // none): the last step of the height rule for a record added here. It is
    // handed in, not read from the dialog's state, as the window is a module
    // of its own.
    void setMainDialogHeight(float cm) { m_mainDialogHeight = cm; }
    float mainDialogHeight() const { return m_mainDialogHeight; }
    // Makes the row of the log's line index current, and shows it.
    void selectLogRow(qsizetype index);
    // After records were taken in from a file: every row written selected,
    // the newest current, the chart's range up to the latest record, and a
    // line saying what was written until the next change.
    void showImported(const LogHistory::PutResult& result);
    // That line; hidden while it says nothing.
    QLabel* importedLabel() const { return m_imported; }

    // Event handlers, each run under the event guard.
    void OnEditCommitted(const QModelIndex& index, const QString& text);
    void OnBnClickedDelete();
    void OnBnClickedUndo();
    void OnBnClickedRedo();

    // The window's own texts.
    static const QString kCaption;
    static const QString kTableName;
    static const QString kHint;
    static const QString kDeleteCaption;
    static const QString kUndo;
    static const QString kRedo;
    // The confirmation naming the row to delete.
    static QString deleteQuestion(const HistoryModel& model, int viewRow);
    // What an import wrote: count records, replaced of them in place of the log's.
    static QString importedText(qsizetype count, qsizetype replaced);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetUpEventTable();
    // Top to bottom, as on screen.
    void orderFocus();
    void selectViewRow(int row, int column);
    void updateButtons();
    // Takes a change back or makes it again, with the keyboard on its row.
    void takeStep(bool (HistoryModel::*can)() const, int (HistoryModel::*step)());
    void measureColumns();
    void fitColumns();
    // A correction asked for on a cell that cannot be edited goes to its row's weight.
    bool editWeightOfCurrentRow();
    void spanShownLines();
    void updateChart();
    void editAgain(int row, int column, const QString& text);
    // True when text may be stored as the weight of viewRow: near the trend
    // around it, or far from it and confirmed.
    bool weightConfirmed(int viewRow, const QString& text);

    LogHistory m_history;
    HistoryModel* m_model = nullptr;
    QSplitter* m_splitter = nullptr;
    QTableView* m_table = nullptr;
    HistoryChart* m_chart = nullptr;
    QLabel* m_hint = nullptr;
    QLabel* m_imported = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_undo = nullptr;
    QPushButton* m_redo = nullptr;
    QPushButton* m_close = nullptr;
    RecordsFromElsewhere* m_elsewhere = nullptr;
    float m_mainDialogHeight = 0;
    // The width each column's widest text needs.
    QList<int> m_contentWidths;
    // Where the keyboard was when the rows were last read again.
    qsizetype m_currentBeforeReset = -1;
    int m_columnBeforeReset = 0;
};
