#include "RecordsFromElsewhere.h"

#include "Clock.h"
#include "ConflictBanner.h"
#include "ConflictCopies.h"
#include "CopyInLog.h"
#include "EventGuard.h"
#include "HistoryModel.h"
#include "HistoryWindow.h"
#include "ImportPreview.h"
#include "ImportReading.h"
#include "LogOwnFiles.h"
#include "LogState.h"
#include "MessageBox.h"
#include "MissedDayDialog.h"
#include "OpenDialog.h"
#include "PushButton.h"
#include "ReadFile.h"
#include "Trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>

#include <algorithm>

const QString RecordsFromElsewhere::kOpenCaption = QStringLiteral("取り込むファイルの選択");
const QStringList RecordsFromElsewhere::kOpenFilters = {
    QStringLiteral("体重の記録 (*.csv *.tsv *.txt *.xml *.zip)"),
    QStringLiteral("すべてのファイル (*)"),
};
const QString RecordsFromElsewhere::kDateOrderCaption = QStringLiteral("日付の読み方");
const QString RecordsFromElsewhere::kDateOrderQuestion = QStringLiteral(
    "このファイルの日付は、日と月のどちらが先に書かれているのか、値からは決められません（たとえば 03/04/2024）。"
    "どちらとして読みますか？");
const QStringList RecordsFromElsewhere::kDateOrders = {
    QStringLiteral("日が先（03/04 は 4月3日）"),
    QStringLiteral("月が先（03/04 は 3月4日）"),
};
const QString RecordsFromElsewhere::kTrashCaption = QStringLiteral("競合コピーをごみ箱に移動");

namespace {

// The main dialog's height, the last step of the height rule.
float mainDialogHeight()
{
    return g_fHeight;
}

} // namespace

RecordsFromElsewhere::RecordsFromElsewhere(HistoryWindow& window)
    : QObject(&window)
    , m_window(window)
    , m_add(new PushButton(QStringLiteral("記録を追加(&A)…"), &window))
    , m_import(new PushButton(QStringLiteral("取り込む(&I)…"), &window))
    , m_banner(new ConflictBanner(&window))
{
    connect(m_add, &QPushButton::clicked, this,
            [this] { EventGuard::run(&m_window, [this] { OnBnClickedAddRecord(); }); });
    connect(m_import, &QPushButton::clicked, this,
            [this] { EventGuard::run(&m_window, [this] { OnBnClickedImport(); }); });
    connect(m_banner, &ConflictBanner::mergeRequested, this,
            [this](const QString& path) { EventGuard::run(&m_window, [this, &path] { importFile(path); }); });
    connect(m_banner, &ConflictBanner::trashRequested, this,
            [this](const QString& path) { EventGuard::run(&m_window, [this, &path] { trashHeldCopy(path); }); });
    // A copy the sync engine writes while the window is open shows at once.
    // A sync writes in bursts, and every Add renames in this folder too: the
    // folder is looked at once it has been still for a moment.
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, [this] { EventGuard::run(&m_window, [this] { findCopies(); }); });
    connect(&m_folderWatcher, &QFileSystemWatcher::directoryChanged, &m_settle, qOverload<>(&QTimer::start));
    const QString logFolder = QFileInfo(ReadFile::resolved(window.model()->history().path())).absolutePath();
    m_folderWatcher.addPath(logFolder);
    auto* insertKey = new QShortcut(QKeySequence(Qt::Key_Insert), window.table());
    insertKey->setContext(Qt::WidgetShortcut);
    connect(insertKey, &QShortcut::activated, m_add, &QPushButton::click);
    findCopies();
}

void RecordsFromElsewhere::importWhenShown(const QString& path)
{
    QTimer::singleShot(0, this, [this, path] { EventGuard::run(&m_window, [this, &path] { importFile(path); }); });
}

QList<ConflictCopies::Copy> RecordsFromElsewhere::copiesBesideLog() const
{
    const QString log = m_window.model()->history().path();
    QList<ConflictCopies::Copy> copies = ConflictCopies::beside(log);
    // A link named as a copy may lead to the log: it is no copy to take in or let go.
    copies.removeIf([&](const ConflictCopies::Copy& copy) {
        return LogOwnFiles::of(log, copy.path) != LogOwnFiles::Kind::None;
    });
    return copies;
}

void RecordsFromElsewhere::findCopies()
{
    const QList<ConflictCopies::Copy> copies = copiesBesideLog();
    QStringList held;
    for (const ConflictCopies::Copy& copy : copies) {
        if (CopyInLog::fileHeldIn(copy.path, m_window.model()->history().bytes()).value_or(false))
            held << copy.path;
    }
    const auto samePaths = [](const QList<ConflictCopies::Copy>& a, const QList<ConflictCopies::Copy>& b) {
        return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
                          [](const auto& x, const auto& y) { return x.path == y.path; });
    };
    // Redone only for a change: a button in the banner may have the focus.
    if (!m_banner->copies().isEmpty() && samePaths(copies, m_banner->copies()) && held == m_banner->heldInLog())
        return;
    m_banner->setCopies(copies, held);
    emit copiesChanged();
}

void RecordsFromElsewhere::OnBnClickedAddRecord()
{
    MissedDayDialog dialog(m_window.model()->history(), Clock::now().date(), mainDialogHeight(), &m_window);
    // Written while the dialog is open: a refusal leaves what was typed in it.
    LogHistory::PutResult result;
    dialog.setWriter([&](const NewRecord& record) {
        result = m_window.model()->put({record}, mainDialogHeight(), HistoryModel::PutKind::MissedDay);
    });
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A record the same as the day's own writes nothing: that one is shown.
    const qsizetype row = result.rows.value(0, -1) >= 0 ? result.rows[0] : result.outcomes.value(0).logRow;
    if (row >= 0)
        m_window.selectLogRow(row);
    m_window.table()->setFocus();
    if (dialog.flushError())
        throw *dialog.flushError();
}

void RecordsFromElsewhere::OnBnClickedImport()
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    const QString folder = QFileInfo(downloads).isDir() ? downloads : QDir::homePath();
    const QString path = OpenDialog::getOpenFileName(&m_window, kOpenCaption, folder, kOpenFilters);
    if (!path.isEmpty())
        importFile(path);
}

void RecordsFromElsewhere::importFile(const QString& path)
{
    std::optional<ImportPlan> plan;
    try {
        plan = ImportReading::read(&m_window, path, Clock::now().date());
    } catch (const FileError& e) {
        MessageBox::show(&m_window, ImportPreview::kCaption, unreadableText(e.file(), e.cause()),
                         MessageBox::Icon::Error);
        return;
    }
    if (!plan)
        return;
    if (plan->dateOrder() == ImportPlan::DateOrder::Ambiguous) {
        const int order = MessageBox::choose(&m_window, kDateOrderCaption, kDateOrderQuestion, kDateOrders);
        if (order < 0)
            return;
        plan->setDateOrder(order == 0 ? ImportPlan::DateOrder::DayFirst : ImportPlan::DateOrder::MonthFirst);
    }
    const LogHistory& log = m_window.model()->history();
    plan->compare(log, mainDialogHeight());
    bool replace = false;
    {
        ImportPreview preview(*plan, log, &m_window);
        if (preview.exec() != QDialog::Accepted)
            return;
        replace = preview.replacesSameDay();
    }
    const LogHistory::PutResult result = m_window.model()->put(plan->records(replace), mainDialogHeight());
    const auto newest = std::max_element(result.rows.cbegin(), result.rows.cend());
    if (newest != result.rows.cend() && *newest >= 0)
        m_window.selectLogRow(*newest);
    m_window.table()->setFocus();
    if (isCopyBesideLog(path))
        offerTrash(path);
}

bool RecordsFromElsewhere::isCopyBesideLog(const QString& path) const
{
    // The log, taken in through any of its names, is never "a copy".
    if (LogOwnFiles::of(m_window.model()->history().path(), path) != LogOwnFiles::Kind::None)
        return false;
    const QString chosen = QFileInfo(path).canonicalFilePath();
    const QList<ConflictCopies::Copy> copies = copiesBesideLog();
    return std::any_of(copies.cbegin(), copies.cend(), [&](const ConflictCopies::Copy& copy) {
        return QFileInfo(copy.path).canonicalFilePath() == chosen;
    });
}

void RecordsFromElsewhere::offerTrash(const QString& path)
{
    if (MessageBox::ask(&m_window, kTrashCaption, trashQuestion(QFileInfo(path).fileName())))
        moveToTrash(path);
    findCopies();
}

void RecordsFromElsewhere::trashHeldCopy(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    if (!MessageBox::ask(&m_window, kTrashCaption, heldTrashQuestion(name)))
        return;
    // The sync engine may have written to it since the banner said so.
    if (!isCopyBesideLog(path)
        || !CopyInLog::fileHeldIn(path, m_window.model()->history().bytes()).value_or(false)) {
        MessageBox::show(&m_window, kTrashCaption, noLongerHeldText(name), MessageBox::Icon::Warning);
    } else {
        moveToTrash(path);
    }
    findCopies();
}

void RecordsFromElsewhere::moveToTrash(const QString& path)
{
    // Only ever to the trash, from where it can be taken back, and never the log.
    QString landed;
    const Trash::Outcome outcome = Trash::move(path, m_window.model()->history().path(), &landed);
    if (outcome != Trash::Outcome::Moved)
        MessageBox::show(&m_window, kTrashCaption, Trash::failureText(outcome, QFileInfo(path).fileName(), landed),
                         MessageBox::Icon::Warning);
}

QString RecordsFromElsewhere::unreadableText(const QString& file, const QString& cause)
{
    return QStringLiteral("「%1」から記録を取り込めません。記録ファイルは変わっていません。\n%2").arg(file, cause);
}

QString RecordsFromElsewhere::trashQuestion(const QString& copy)
{
    return QStringLiteral("競合コピー「%1」の記録を取り込みました。"
                          "このコピーをごみ箱に移動しますか？ごみ箱からは元に戻せます。")
        .arg(copy);
}

QString RecordsFromElsewhere::heldTrashQuestion(const QString& copy)
{
    return QStringLiteral("競合コピー「%1」の記録は、すべて記録ファイルにあります。"
                          "このコピーをごみ箱に移動しますか？ごみ箱からは元に戻せます。")
        .arg(copy);
}

QString RecordsFromElsewhere::noLongerHeldText(const QString& copy)
{
    return QStringLiteral("競合コピー「%1」に記録ファイルにない記録があるため、ごみ箱に移動しませんでした。"
                          "「まとめる…」で取り込めます。")
        .arg(copy);
}
