#pragma once

#include "ImportComparison.h"

#include <QDialog>

#include <functional>

class ImportPreviewModel;
class LogHistory;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class QWidget;

// The preview of a file chosen for import, in a window of its own: every row
// found, each with a tick for whether 取り込む writes it and what taking it in
// does to it, the counts of each, the span of its days, the shortcut that
// ticks every day the log has otherwise, and for a table the columns it was
// read by, to be chosen again. 「取り込む」 accepts (the caller writes the
// ticked rows); 「キャンセル」 and Esc write nothing.
class ImportPreview : public QDialog
{
    Q_OBJECT
public:
    // What a choice of columns asks for: the file read again by mapping (and
    // compared), into the same comparison. False when it was not (cancelled, or
    // the file no longer reads): the preview then stays as it was.
    using Reread = std::function<bool(const TableMapping& mapping)>;

    // comparison was made against log; both must outlive the window.
    ImportPreview(ImportComparison& comparison, const LogHistory& log, QWidget* owner = nullptr);

    void setReread(Reread reread) { m_reread = std::move(reread); }

    ImportPreviewModel* model() const { return m_model; }
    QTableView* table() const { return m_table; }
    QLabel* headingLabel() const { return m_heading; }
    QCheckBox* replaceOption() const { return m_replace; }
    QCheckBox* differencesOption() const { return m_differences; }
    // The column choices, in the order of kColumnChoices; empty for a source that is no table.
    const QList<QComboBox*>& columnChoices() const { return m_columns; }
    QLabel* countsLabel() const { return m_counts; }
    QLabel* spanLabel() const { return m_span; }
    QPushButton* importButton() const { return m_import; }
    QPushButton* cancelButton() const { return m_cancel; }

    // The window's texts.
    static const QString kCaption;
    static const QString kReplaceOption;
    static const QString kDifferencesOption;
    static const QString kTableName;
    static const QString kNoColumn;
    static const QStringList kColumnChoices;
    // The kind of file, as the window names it.
    static QString sourceText(ImportPlan::Source source);
    // The heading: the file and its kind, and how a table was read.
    static QString headingText(const ImportPlan& plan);

private:
    void showPlan();
    void updateCounts();
    void fitColumns();
    void onColumnChosen();
    bool eventFilter(QObject* watched, QEvent* event) override;

    ImportComparison& m_comparison;
    ImportPreviewModel* m_model = nullptr;
    Reread m_reread;
    QLabel* m_heading = nullptr;
    QWidget* m_mapping = nullptr;
    QList<QComboBox*> m_columns;
    QTableView* m_table = nullptr;
    QCheckBox* m_replace = nullptr;
    QCheckBox* m_differences = nullptr;
    QLabel* m_counts = nullptr;
    QLabel* m_span = nullptr;
    QPushButton* m_import = nullptr;
    QPushButton* m_cancel = nullptr;
};
