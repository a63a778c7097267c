#include "CbrelvikDlg.h"

#include "Bmi.h"
#include "CAboutDlg.h"
#include "DataErrorTexts.h"
#include "Clock.h"
#include "ControlIds.h"
#include "EventGuard.h"
#include "FetchPage.h"
#include "FileError.h"
#include "HistoryModule.h"
#include "HistoryWarmUp.h"
#include "LinkPolicy.h"
#include "LogExport.h"
#include "LogRecord.h"
#include "LinkLabel.h"
#include "LogState.h"
#include "MessageBox.h"
#include "ProgramIcon.h"
#include "ProgramModules.h"
#include "PromoServer.h"
#include "StartUpZero.h"
#include "UserSettings.h"
#include "NumberFieldValidator.h"
#include "PromoState.h"
#include "PromoText.h"
#include "ReminderDialog.h"
#include "ReminderTexts.h"
#include "SaveDialog.h"
#include "StartupSteps.h"
#include "UrlOpener.h"
#include "WeightLogFile.h"
#include "WindowMenu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSettings>
#include <QShortcut>
#include <QStandardPaths>
#include <QTimer>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

const QString CbrelvikDlg::kAboutMenuText = QStringLiteral("バージョン情報 brelvik(&A)...");

namespace {

// The folder the last copy of the log was saved in.
const QString kExportFolderKey = QStringLiteral("export/folder");

// Start-up date and time, as shown in 1001.
QString nowText(const QDateTime& now)
{
    const QDate d = now.date();
    const QTime t = now.time();
    return QString::asprintf("%4d年%02d月%02d日　%02d時%02d分", d.year(), d.month(), d.day(), t.hour(), t.minute());
}

} // namespace

CbrelvikDlg::CbrelvikDlg(QWidget* parent)
    // Room for the widest date and time there can be.
    : TemplateDialog(DialogTemplate::mainDialog(), {{IDC_NOW, nowText(QDateTime(QDate(2000, 12, 28), QTime(20, 58)))}},
                     parent)
    , m_hIcon(ProgramIcon::icon())
    , m_windowMenu(new WindowMenu(this))
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    DoDataExchange();
    SetUpEventTable();
}

CbrelvikDlg::~CbrelvikDlg() = default;

void CbrelvikDlg::DoDataExchange()
{
    m_now = control<QLineEdit>(IDC_NOW);
    m_height = control<QLineEdit>(IDC_HEIGHT);
    m_heightShown = control<QLineEdit>(IDC_HEIGHT_SHOWN);
    m_weight = control<QLineEdit>(IDC_WEIGHT);
    m_weightShown = control<QLineEdit>(IDC_WEIGHT_SHOWN);
    m_bmiShown = control<QLineEdit>(IDC_BMI_SHOWN);
    m_prText = control<QPlainTextEdit>(IDC_PR_TEXT);

    // Screen readers name each field after the labels that stand beside it.
    m_prText->setAccessibleName(QStringLiteral("[PR]"));
    m_now->setAccessibleName(QStringLiteral("日時"));
    m_weight->setAccessibleName(QStringLiteral("本日の体重を記入してください（kg）"));
    m_height->setAccessibleName(QStringLiteral("記入欄 身長（cm）"));
    m_weightShown->setAccessibleName(QStringLiteral("あなたのデータ（本日） 体重（kg）"));
    m_heightShown->setAccessibleName(QStringLiteral("あなたのデータ（本日） 身長（cm）"));
    m_bmiShown->setAccessibleName(QStringLiteral("あなたのデータ（本日） BMI"));

    // Both fields take numbers: input methods that honour the hint switch
    // themselves off there, and whatever arrives is cut to one line, with
    // full-width digits and signs made ASCII, before any check sees it.
    for (QLineEdit* number : {m_weight, m_height}) {
        number->setInputMethodHints(number->inputMethodHints() | Qt::ImhFormattedNumbersOnly);
        number->setValidator(new NumberFieldValidator(number));
    }
    m_startUpZero = new StartUpZero(m_height);
}

template <typename Handler>
void CbrelvikDlg::guarded(Handler handler)
{
    EventGuard::run(this, [this, handler] { (this->*handler)(); });
}

// The event table: every event the dialog answers, and its handler.
void CbrelvikDlg::SetUpEventTable()
{
    // Qt asks no colour per paint: each control's colours are settled once.
    for (QWidget* child : templateControls())
        OnCtlColor(child);
    connect(m_height, &QLineEdit::textChanged, this, [this] { guarded(&CbrelvikDlg::OnEnChangeHeight); });
    // Enter in the height or weight field presses this button too (keyPressEvent).
    connect(control<QPushButton>(IDC_ADD), &QPushButton::clicked, this,
            [this] { guarded(&CbrelvikDlg::OnBnClickedAdd); });
    connect(control<QPushButton>(IDC_FIX), &QPushButton::clicked, this,
            [this] { guarded(&CbrelvikDlg::OnBnClickedFix); });
    new HistoryWarmUp(control<QPushButton>(IDC_FIX));
    connect(control<QPushButton>(IDC_EXPORT), &QPushButton::clicked, this,
            [this] { guarded(&CbrelvikDlg::OnBnClickedExport); });
    connect(m_now, &QLineEdit::textChanged, this, [this] { guarded(&CbrelvikDlg::OnEnChangeNow); });
    connect(control<LinkLabel>(IDC_LINK), &LinkLabel::clicked, this,
            [this] { guarded(&CbrelvikDlg::OnStnClickedLink); });
    connect(m_windowMenu, &WindowMenu::command, this,
            [this](unsigned id) { EventGuard::run(this, [this, id] { OnSysCommand(id); }); });
    // The window manager keeps its own menu to itself, so Alt+Space opens ours.
    auto* menuKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    menuKey->setContext(Qt::WindowShortcut);
    connect(menuKey, &QShortcut::activated, this, [this] { ShowWindowMenu(); });
    // Shift+F10 and the Menu key ask the focused control for its menu, as the
    // X11 and Wayland platforms do themselves for the Menu key (a menu is then
    // open, so this shortcut no longer fires): a text field opens its edit
    // menu, any other control hands the request on to the window menu.
    for (const QKeySequence& keys : {QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)}) {
        auto* contextKey = new QShortcut(keys, this);
        contextKey->setContext(Qt::WindowShortcut);
        connect(contextKey, &QShortcut::activated, this, [this] {
            QWidget* focus = focusWidget() ? focusWidget() : this;
            const QPoint pos = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
            QContextMenuEvent request(QContextMenuEvent::Keyboard, pos, focus->mapToGlobal(pos));
            QApplication::sendEvent(focus, &request);
        });
    }
}

int CbrelvikDlg::DoModal()
{
    Prepare();
    if (!m_importFile.isEmpty())
        QTimer::singleShot(0, this, [this] { guarded(&CbrelvikDlg::OnImportFile); });
    return exec();
}

void CbrelvikDlg::Prepare()
{
    guarded(&CbrelvikDlg::OnInitDialog);
    // Focus starts on the first tab stop, the Close button, also when the
    // start-up sequence was cut short; started for the reminder, on the weight.
    control(IDCANCEL)->setFocus();
    if (m_weightFirst)
        m_weight->setFocus();
    centre();
}

void CbrelvikDlg::OnInitDialog()
{
    if (m_windowMenu && !kAboutMenuText.isEmpty()) {
        m_windowMenu->appendSeparator();
        m_windowMenu->appendItem(IDM_REMINDER, ReminderTexts::menuItem());
        m_windowMenu->appendItem(IDM_ABOUTBOX, kAboutMenuText);
    }

    setWindowIcon(m_hIcon);

    // Without a promotion server the panel stays empty and has nothing to open.
    if (!PromoServer::configured())
        control(IDC_LINK)->hide();
    const auto warn = [this](const QString& text) { MessageBox::showApp(this, text, MessageBox::Icon::Warning); };
    FetchPage(0, warn);
    m_prText->setPlainText(PromoTextLines(g_strPrText).join(u'\n'));
    FetchPage(1, warn);
    StartupSteps::mark("promotion panel");

    const QDateTime now = Clock::now();
    m_now->setText(nowText(now));

    LoadLastHeight();
    StartupSteps::mark("log's tail");
}

void CbrelvikDlg::OnEnChangeHeight()
{
    const QString text = m_height->text();
    const CheckedNumber height = CheckHeightText(text);
    if (IsMalformed(height.error))
        DataError(DataErrorTexts::text(height.error));
    // A bad height is reported and still taken, as far as it reads as a number.
    g_fHeight = height.value;
    m_heightShown->setText(text);
}

void CbrelvikDlg::OnBnClickedAdd()
{
    const QString weightText = m_weight->text();
    const CheckedNumber weight = CheckWeightText(weightText);
    if (IsMalformed(weight.error)) {
        DataError(DataErrorTexts::text(weight.error));
        return;
    }
    g_fWeight = weight.value;
    if (weight.error == DataErrorKind::WeightMissing) {
        DataError(DataErrorTexts::kWeightMissing);
        return;
    }
    m_weightShown->setText(weightText);
    if (g_fHeight == 0) {
        DataError(DataErrorTexts::kHeightMissing);
        return;
    }
    g_fBmi = ComputeBmi(g_fWeight, g_fHeight);
    const QString bmiText = FormatBmi(g_fBmi);
    m_bmiShown->setText(bmiText);
    RecordToday(m_heightShown->text(), weightText, bmiText);
}

void CbrelvikDlg::OnBnClickedFix()
{
    ProgramModules::history().open(LogPath(), g_fHeight, this);
}

void CbrelvikDlg::OnImportFile()
{
    ProgramModules::history().openWithImport(LogPath(), m_importFile, g_fHeight, this);
}

void CbrelvikDlg::OnBnClickedExport()
{
    // In the folder the last copy went to, else Documents: never the
    // working folder, which is the hidden data folder the log is kept in.
    const std::unique_ptr<QSettings> settings = UserSettings::open(this, g_strLogPath);
    QString folder = settings ? settings->value(kExportFolderKey).toString() : QString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const QString suggested = QDir(folder).filePath(LogExport::suggestedName(Clock::now()));
    const QString target = SaveDialog::getSaveFileName(this, suggested, QStringLiteral("CSVファイル (*.csv)"),
                                                       QStringLiteral("csv"));
    if (target.isEmpty())
        return;
    LogExport::copy(LogPath(), target);
    if (settings) {
        settings->setValue(kExportFolderKey, QFileInfo(target).absolutePath());
        UserSettings::sync(*settings, this);
    }
}

void CbrelvikDlg::OnEnChangeNow()
{
}

void CbrelvikDlg::OnStnClickedLink()
{
    // The address comes from the network: only a web page is ever opened.
    const std::optional<QUrl> url = LinkToOpen(g_strLinkUrl);
    if (!url || UrlOpener::open(*url))
        return;
    // Without a desktop opener the click would do nothing at all: the
    // address at least can be taken to a browser by hand.
    MessageBox::showApp(this,
                        QStringLiteral("ブラウザーでページを開けませんでした。\n"
                                       "次のアドレスをコピーして、ブラウザーのアドレス欄に貼り付けてください。\n\n%1")
                            .arg(url->toString()),
                        MessageBox::Icon::Warning, MessageBox::Text::Selectable);
}

void CbrelvikDlg::OnCtlColor(QWidget* control)
{
    if (control == this->control(IDC_LINK)) {
        QPalette palette = control->palette();
        palette.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0xFF));
        control->setPalette(palette);
    }
}

void CbrelvikDlg::OnSysCommand(unsigned nID)
{
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout(this);
        dlgAbout.DoModal();
        return;
    }
    if ((nID & 0xFFF0) == IDM_REMINDER) {
        // The timer starts the reminder in the log's folder, as the launcher started this window.
        ReminderDialog reminder(QCoreApplication::applicationFilePath(),
                                QFileInfo(WeightLogFile::fileName()).absolutePath(), this);
        reminder.exec();
        return;
    }
    switch (nID & 0xFFF0) {
    case WindowMenu::SC_MINIMIZE:
        showMinimized();
        break;
    case WindowMenu::SC_CLOSE:
        close();
        break;
    default:
        break;
    }
}

void CbrelvikDlg::ComeForwardToRecord()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    m_weight->setFocus();
}

void CbrelvikDlg::ShowWindowMenu(const QPoint& globalPos)
{
    m_windowMenu->popup(globalPos.isNull() ? mapToGlobal(QPoint(0, 0)) : globalPos);
}

void CbrelvikDlg::contextMenuEvent(QContextMenuEvent* event)
{
    // Only the dialog's own background and controls without a menu of their
    // own: fields keep theirs. From the keyboard it opens where Alt+Space does.
    ShowWindowMenu(event->reason() == QContextMenuEvent::Keyboard ? QPoint() : event->globalPos());
}

void CbrelvikDlg::keyPressEvent(QKeyEvent* event)
{
    // Typing a weight and pressing Enter is what a new user does first: there
    // Enter adds, as the add button does, instead of closing the window and
    // losing the weight. With no weight typed it closes, as everywhere else.
    QWidget* focus = focusWidget();
    if (isEnter(event) && (focus == m_weight || focus == m_height) && !m_weight->text().isEmpty()) {
        control<QPushButton>(IDC_ADD)->click();
        return;
    }
    TemplateDialog::keyPressEvent(event);
}

void CbrelvikDlg::LoadLastHeight()
{
    QByteArray lastLine;
    try {
        lastLine = WeightLogFile::readLastLine(WeightLogFile::fileName(), g_strLogPath);
    } catch (const FileError& e) {
        // Remembered so that every later Add and export can say why.
        if (g_strLogPath.isEmpty())
            m_startupError = e;
        throw;
    }
    const QString height = QString::fromLatin1(HeightFromLastLine(lastLine));
    // The height handler runs even when the text stays as it was.
    if (m_height->text() == height)
        OnEnChangeHeight();
    else
        m_height->setText(height);
    m_startUpZero->started();
}

const QString& CbrelvikDlg::LogPath() const
{
    // Without a log nothing can be recorded or copied in this run.
    if (g_strLogPath.isEmpty() && m_startupError)
        throw *m_startupError;
    return g_strLogPath;
}

void CbrelvikDlg::RecordToday(const QString& heightText, const QString& weightText, const QString& bmiText)
{
    g_nLastSeq = WeightLogFile().recordToday(LogPath(), Clock::now(), heightText.toUtf8(), weightText.toUtf8(),
                                             bmiText.toUtf8());
}

void CbrelvikDlg::DataError(const QString& text)
{
    MessageBox::show(this, DataErrorTexts::kCaption, text, MessageBox::Icon::Error);
}
