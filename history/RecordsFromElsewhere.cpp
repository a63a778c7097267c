#include "RecordsFromElsewhere.h"

#include "Clock.h"
#include "ConflictBanner.h"
#include "ConflictCopies.h"
#include "EventGuard.h"
#include "HistoryModel.h"
#include "HistoryWindow.h"
#include "ImportPreview.h"
#include "ImportReading.h"
#include "LogState.h"
#include "MessageBox.h"
#include "MissedDayDialog.h"
#include "OpenDialog.h"
#include "PushButton.h"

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
const QString RecordsFromElsewhere::kTrashCaption = QStringLiteral("コピーの片付け");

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
    , m_add(new PushButton(QStringLiteral("記録を追加…"), &window))
    , m_import(new PushButton(QStringLiteral("取り込む…"), &window))
    , m_banner(new ConflictBanner(&window))
{
    connect(m_add, &QPushButton::clicked, this,
            [this] { EventGuard::run(&m_window, [this] { OnBnClickedAddRecord(); }); });
    connect(m_import, &QPushButton::clicked, this,
            [this] { EventGuard::run(&m_window, [this] { OnBnClickedImport(); }); });
    connect(m_banner, &ConflictBanner::mergeRequested, this,
            [this](const QString& path) { EventGuard::run(&m_window, [this, &path] { importFile(path); }); });
    auto* insertKey = new QShortcut(QKeySequence(Qt::Key_Insert), window.table());
    insertKey->setContext(Qt::WidgetShortcut);
    connect(insertKey, &QShortcut::activated, m_add, &QPushButton::click);
    findCopies();
}

void RecordsFromElsewhere::importWhenShown(const QString& path)
{
    QTimer::singleShot(0, this, [this, path] { EventGuard::run(&m_window, [this, &path] { importFile(path); }); });
}

void RecordsFromElsewhere::findCopies()
{
    m_banner->setCopies(ConflictCopies::beside(m_window.model()->history().path()));
    emit copiesChanged();
}

void RecordsFromElsewhere::OnBnClickedAddRecord()
{
    MissedDayDialog dialog(m_window.model()->history(), Clock::now().date(), mainDialogHeight(), &m_window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const LogHistory::PutResult result = m_window.model()->put({dialog.record()}, mainDialogHeight());
    // A record the same as the day's own writes nothing: that one is shown.
    const qsizetype row = result.rows.value(0, -1) >= 0 ? result.rows[0] : result.outcomes.value(0).logRow;
    if (row >= 0)
        m_window.selectLogRow(row);
    m_window.table()->setFocus();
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
    plan->tickAllDiffering(replace);
    const LogHistory::PutResult result = m_window.model()->put(plan->records(), mainDialogHeight());
    const auto newest = std::max_element(result.rows.cbegin(), result.rows.cend());
    if (newest != result.rows.cend() && *newest >= 0)
        m_window.selectLogRow(*newest);
    m_window.table()->setFocus();
    if (isCopyBesideLog(path))
        offerTrash(path);
}

bool RecordsFromElsewhere::isCopyBesideLog(const QString& path) const
{
    const QString chosen = QFileInfo(path).canonicalFilePath();
    const QList<ConflictCopies::Copy> copies = ConflictCopies::beside(m_window.model()->history().path());
    return std::any_of(copies.cbegin(), copies.cend(), [&](const ConflictCopies::Copy& copy) {
        return QFileInfo(copy.path).canonicalFilePath() == chosen;
    });
}

void RecordsFromElsewhere::offerTrash(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // Only ever to the trash, from where it can be taken back.
    if (MessageBox::ask(&m_window, kTrashCaption, trashQuestion(name)) && !QFile::moveToTrash(path))
        MessageBox::show(&m_window, kTrashCaption, trashFailedText(name), MessageBox::Icon::Warning);
    findCopies();
}

QString RecordsFromElsewhere::unreadableText(const QString& file, const QString& cause)
{
    return QStringLiteral("「%1」から記録を取り込めません。記録ファイルは変わっていません。\n%2").arg(file, cause);
}

QString RecordsFromElsewhere::trashQuestion(const QString& copy)
{
    return QStringLiteral("コピー「%1」の記録をまとめました。このコピーをごみ箱に移しますか？（ごみ箱から元に戻せます）")
        .arg(copy);
}

QString RecordsFromElsewhere::trashFailedText(const QString& copy)
{
    return QStringLiteral("「%1」をごみ箱に移せませんでした。コピーはそのまま残っています。").arg(copy);
}
