#pragma once

#include "TemplateDialog.h"

#include "DataCheck.h"
#include "FileError.h"

#include <QIcon>

#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class LinkLabel;
class StartUpZero;
class WindowMenu;

// The main window: the promotion panel, the entry of today's height and
// weight, the figures of today and the export of the log.
class CbrelvikDlg : public TemplateDialog
{
    Q_OBJECT
public:
    explicit CbrelvikDlg(QWidget* parent = nullptr);
    ~CbrelvikDlg() override;

    // Prepares the dialog as before its first showing, then runs it modally.
    int DoModal();
    // The start-up sequence under the event guard, and the placing on screen.
    void Prepare();
    // A file given with --import: once the dialog is up, the history window
    // opens with the preview of its records.
    void SetImportFile(const QString& path) { m_importFile = path; }
    // Started by the reminder's 「記録する」: the focus starts in the weight field.
    void SetStartInWeightField(bool weightFirst) { m_weightFirst = weightFirst; }
    // The reminder's 「記録する」 with the window already open: it comes
    // forward with the focus in the weight field.
    void ComeForwardToRecord();

    // Event handlers; the event table connects each to its event.
    void OnInitDialog();
    void OnEnChangeHeight();
    void OnBnClickedAdd();
    void OnBnClickedFix();
    void OnImportFile();
    void OnBnClickedExport();
    void OnEnChangeNow();
    void OnStnClickedLink();
    void OnSysCommand(unsigned nID);
    void OnCtlColor(QWidget* control);

    void LoadLastHeight();
    void RecordToday(const QString& heightText, const QString& weightText, const QString& bmiText);

    // The window menu's About item.
    static const QString kAboutMenuText;

    WindowMenu* windowMenu() const { return m_windowMenu; }
    // Opens the window menu at pos, or under the title when pos is null.
    void ShowWindowMenu(const QPoint& globalPos = QPoint());

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void DoDataExchange();
    void SetUpEventTable();
    template <typename Handler>
    void guarded(Handler handler);
    void DataError(const QString& text);
    // The log's path, or the start-up error when the log could not be opened.
    const QString& LogPath() const;

    QIcon m_hIcon;
    QLineEdit* m_now = nullptr;          // 1001
    QLineEdit* m_height = nullptr;       // 1005
    QLineEdit* m_heightShown = nullptr;  // 1007
    QLineEdit* m_weight = nullptr;       // 1002
    QLineEdit* m_weightShown = nullptr;  // 1006
    QLineEdit* m_bmiShown = nullptr;     // 1008
    QPlainTextEdit* m_prText = nullptr;  // 1000
    WindowMenu* m_windowMenu = nullptr;
    StartUpZero* m_startUpZero = nullptr;
    std::optional<FileError> m_startupError; // why the log could not be opened at start-up
    QString m_importFile;
    bool m_weightFirst = false;
};
