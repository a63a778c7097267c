#pragma once

#include "ImportPlan.h"

#include <QDialog>

class ImportPreviewModel;
class LogHistory;
class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;

// The preview of a file chosen for import, in a window of its own: every row
// found, with what taking it in does to it, the counts of each, the span of
// its days, and the option to let the file's record of a day the log already
// has win. 「取り込む」 accepts (the caller writes); 「キャンセル」 and Esc
// write nothing.
class ImportPreview : public QDialog
{
    Q_OBJECT
public:
    // plan has been compared with log; both must outlive the window.
    ImportPreview(const ImportPlan& plan, const LogHistory& log, QWidget* owner = nullptr);

    // The option 「同じ日は取り込んだ記録で置き換える」.
    bool replacesSameDay() const;

    ImportPreviewModel* model() const { return m_model; }
    QTableView* table() const { return m_table; }
    QCheckBox* replaceOption() const { return m_replace; }
    QLabel* countsLabel() const { return m_counts; }
    QLabel* spanLabel() const { return m_span; }
    QPushButton* importButton() const { return m_import; }
    QPushButton* cancelButton() const { return m_cancel; }

    static const QString kCaption;
    static const QString kReplaceOption;
    static const QString kTableName;
    // The kind of file, as the window names it.
    static QString sourceText(ImportPlan::Source source);

private:
    void updateCounts();

    const ImportPlan& m_plan;
    ImportPreviewModel* m_model = nullptr;
    QTableView* m_table = nullptr;
    QCheckBox* m_replace = nullptr;
    QLabel* m_counts = nullptr;
    QLabel* m_span = nullptr;
    QPushButton* m_import = nullptr;
    QPushButton* m_cancel = nullptr;
};
