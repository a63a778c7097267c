/*
 * Brings records into the log by three routes: a day typed in by hand, a file the user picks, and
 * a conflict copy found beside the log. Button clicks, banner signals and timers reach the
 * handlers through EventGuard::run. An import runs as one chain: the file is read into a plan,
 * settle puts the open questions to the user and compares the plan with the log, the preview shows
 * the comparison, and the log is written only once that is accepted. The options and answers of
 * one import live in importFile and are reused when the preview has the file read again.
 * findCopies keeps the banner in step with the folder and the log.
 */
#include "RecordsFromElsewhere.h"

#include "Clock.h"
#include "ConflictBanner.h"
#include "ConflictCopies.h"
#include "CopyInLog.h"
#include "EventGuard.h"
#include "FileError.h"
#include "HistoryModel.h"
#include "HistoryWindow.h"
#include "ImportPreview.h"
#include "ImportReading.h"
#include "LogOwnFiles.h"
#include "MessageBox.h"
#include "Hundredths.h"
#include "ImportPreviewModel.h"
#include "MissedDayDialog.h"
#include "NumberInput.h"
#include "OpenDialog.h"
#include "PushButton.h"
#include "ReadFile.h"
#include "Trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>

#include <algorithm>

const QString RecordsFromElsewhere::kOpenCaption = QStringLiteral("取り込むファイルの選択");
const QStringList RecordsFromElsewhere::kOpenFilters = {
    QStringLiteral("体重データ (*.csv *.tsv *.txt *.xml *.zip *.json)"),
    QStringLiteral("すべてのファイル (*)"),
};
const QString RecordsFromElsewhere::kDateOrderCaption = QStringLiteral("日付の読み方");
const QString RecordsFromElsewhere::kDateOrderQuestion = QStringLiteral(
    "このファイルの日付は、日と月のどちらが先に書かれているのか、値からは決められません（たとえば 03/04/2024）。"
    "どちらとして読み取りますか？");
// The order matters: settle takes index 0 as day first and any other as month first, and
// dateOrderChoices returns its own texts in the same order.
const QStringList RecordsFromElsewhere::kDateOrders = {
    QStringLiteral("日が先（03/04 は 4月3日）"),
    QStringLiteral("月が先（03/04 は 3月4日）"),
};
const QString RecordsFromElsewhere::kDecimalCommaCaption = QStringLiteral("小数点の読み方");
const QString RecordsFromElsewhere::kDecimalCommaQuestion = QStringLiteral(
    "このファイルでは、どの行も体重か身長のすぐ後ろに列が1つ多くあります。"
    "小数点がコンマで書かれている（70,5 のように）と考えられます。コンマを小数点として読み取りますか？");
const QString RecordsFromElsewhere::kUnitCaption = QStringLiteral("体重の単位");
const QString RecordsFromElsewhere::kHeightCaption = QStringLiteral("身長の入力");
const QString RecordsFromElsewhere::kHeightQuestion = QStringLiteral(
    "このファイルにも記録ファイルにも身長がないため、BMI を計算できません。取り込む行に使う身長（cm）を入力してください。");
const QString RecordsFromElsewhere::kTrashCaption = QStringLiteral("競合コピーをごみ箱に移動");

// A typed height goes before the main dialog's. A height of 0 means the question was asked and
// given up, so it counts as none here: with 0 stored and 170 in the main dialog the result is 170.
float RecordsFromElsewhere::Answers::fallbackHeight() const
{
    return height && *height > 0 ? float(*height) : mainDialogHeight;
}

// The object and its widgets are children of the window, which deletes them. The closing
// findCopies fills the banner for copies that were there before the watcher started.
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
    // Each directoryChanged starts the timer again, so a burst of changes ends in one findCopies,
    // kSettleMs after the last of them.
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, [this] { EventGuard::run(&m_window, [this] { findCopies(); }); });
    connect(&m_folderWatcher, &QFileSystemWatcher::directoryChanged, &m_settle, qOverload<>(&QTimer::start));
    const QString logFolder = QFileInfo(ReadFile::resolved(window.model()->history().path())).absolutePath();
    m_folderWatcher.addPath(logFolder);
    // With the table as parent and WidgetShortcut as context, Insert works only while the table
    // itself has the focus, so a cell being edited keeps the key. It goes through the button's
    // click and so takes the same guarded path.
    auto* insertKey = new QShortcut(QKeySequence(Qt::Key_Insert), window.table());
    insertKey->setContext(Qt::WidgetShortcut);
    connect(insertKey, &QShortcut::activated, m_add, &QPushButton::click);
    findCopies();
}

void RecordsFromElsewhere::importWhenShown(const QString& path)
{
    // Waits for the event loop, which for a modal window runs once it is shown, so questions and
    // preview get a visible owner. The path is copied into the outer lambda because the caller's
    // string may be gone by then; with this as context, the call is dropped if the object dies
    // first.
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

// Looks at the folder and the log afresh, so it has to run after anything that changes either. A
// copy that cannot be judged, where fileHeldIn gives no value, counts as not held.
void RecordsFromElsewhere::findCopies()
{
    const QList<ConflictCopies::Copy> copies = copiesBesideLog();
    QStringList held;
    for (const ConflictCopies::Copy& copy : copies) {
        if (CopyInLog::fileHeldIn(copy.path, m_window.model()->history().bytes()).value_or(false))
            held << copy.path;
    }
    // The four-iterator std::equal also compares lengths, so a copy added or removed counts as a
    // change. The held list is compared as well: after an import the same copies may lie there
    // while one of them has become held. An empty banner is set in any case.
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
    MissedDayDialog dialog(m_window.model()->history(), Clock::now().date(), m_window.mainDialogHeight(), &m_window);
    // Written while the dialog is open: a refusal leaves what was typed in it.
    LogHistory::PutResult result;
    // Runs while the dialog is open. The result is captured by reference so that the row can be
    // found after the dialog closes; an exception from put leaves it unassigned and goes on to the
    // dialog.
    dialog.setWriter([&](const NewRecord& record) {
        result = m_window.model()->put({record}, m_window.mainDialogHeight(), HistoryModel::PutKind::MissedDay);
    });
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A record the same as the day's own writes nothing: that one is shown.
    const qsizetype row = result.rows.value(0, -1) >= 0 ? result.rows[0] : result.outcomes.value(0).logRow;
    // One record was put, so index 0 is the one that counts. If rows holds 41, row 41 is selected;
    // if it holds -1, the outcome's logRow is taken, say 12. A negative result leaves the
    // selection as it was.
    if (row >= 0)
        m_window.selectLogRow(row);
    m_window.table()->setFocus();
    // Thrown last because the record is already written: its row is selected and the table has the
    // focus before the error goes up to EventGuard::run.
    if (dialog.flushError())
        throw *dialog.flushError();
}

void RecordsFromElsewhere::OnBnClickedImport()
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // The location may be empty or name a folder that does not exist; isDir is false for both, and
    // the home folder is used.
    const QString folder = QFileInfo(downloads).isDir() ? downloads : QDir::homePath();
    const QString path = OpenDialog::getOpenFileName(&m_window, kOpenCaption, folder, kOpenFilters);
    if (!path.isEmpty())
        importFile(path);
}

// Turns a FileError into a message and nullopt, so callers just stop without telling the user
// again. Other exceptions pass through. The owner is the preview during a reread, which keeps the
// message on top of the window in use.
std::optional<ImportPlan> RecordsFromElsewhere::readPlan(QWidget* owner, const QString& path,
                                                         const ImportOptions& options)
{
    try {
        return ImportReading::read(owner, path, options);
    } catch (const FileError& e) {
        MessageBox::show(owner, ImportPreview::kCaption, unreadableText(e.file(), e.cause()),
                         MessageBox::Icon::Error);
    }
    return std::nullopt;
}

// Asks what the file leaves open, in an order that matters: the decimal comma changes the columns,
// the date order must be set before comparing, and the unit offer and the need for a height come
// out of the comparison. Answers are written back to options and answers, so a later call with the
// same ones does not repeat the question. Gives nullopt when the second reading fails or the date
// order is not chosen.
std::optional<ImportComparison> RecordsFromElsewhere::settle(QWidget* owner, const QString& path, ImportPlan plan,
                                                             ImportOptions& options, Answers& answers)
{
    // A decimal comma in a table separated by commas splits each weight in
    // two: only the user can say so, and the file is read again with it.
    const std::optional<ImportPlan::TableLayout>& table = plan.tableLayout();
    // The option has three states: not asked, yes and no. A no is stored too, which keeps the
    // question from coming back on a reread.
    if (table && table->decimalCommaOpen && !options.decimalComma) {
        options.decimalComma = MessageBox::ask(owner, kDecimalCommaCaption, kDecimalCommaQuestion);
        if (*options.decimalComma) {
            std::optional<ImportPlan> again = readPlan(owner, path, options);
            if (!again)
                return std::nullopt;
            plan = std::move(*again);
        }
    }
    if (plan.dateOrder() == ImportPlan::DateOrder::Ambiguous) {
        if (!answers.order) {
            const QString example = plan.dateOrderExample();
            const int order = MessageBox::choose(owner, kDateOrderCaption, dateOrderQuestion(example),
                                                 dateOrderChoices(example));
            if (order < 0)
                return std::nullopt;
            // Kept for rereads, and set on the plan before compare, which needs to know which day
            // each row belongs to.
            answers.order = order == 0 ? ImportPlan::DateOrder::DayFirst : ImportPlan::DateOrder::MonthFirst;
        }
        plan.setDateOrder(*answers.order);
    }
    const LogHistory& log = m_window.model()->history();
    // compare consumes the plan, so plan is not to be used below. Where the weights or the height
    // change, the plan is taken back out of the comparison and compared anew.
    ImportComparison comparison = std::move(plan).compare(log, answers.fallbackHeight());
    const ImportPlan::UnitOffer offer = comparison.unitOffer();
    if (offer != ImportPlan::UnitOffer::None) {
        if (!answers.convert) {
            qint64 example = 0;
            // Finds the first row that is not refused and has a weight other than 0, for the
            // question to show. With a refused row, then 0, then 15432, the example is 15432, that
            // is 154.32; without such a row it stays 0.
            for (qsizetype i = 0; i < comparison.rowCount() && example == 0; ++i) {
                const ImportPlan::Entry entry = comparison.entry(i);
                example = entry.status == ImportPlan::Status::Refused ? 0 : entry.weight;
            }
            answers.convert = MessageBox::ask(owner, kUnitCaption, unitQuestion(offer, example));
        }
        if (*answers.convert) {
            ImportPlan converted = std::move(comparison).plan();
            converted.convertWeights(offer);
            // Converted weights can match or differ from the log's records in other ways, so the
            // earlier comparison no longer holds.
            comparison = std::move(converted).compare(log, answers.fallbackHeight());
        }
    }
    if (comparison.needsHeight() && !answers.height) {
        // Given up, the rows stay refused for want of it, as the preview tells.
        answers.height = NumberInput::ask(owner, kHeightCaption, kHeightQuestion, 50, 250);
        // Only a typed height changes the outcome and calls for a new comparison. Giving up stores
        // 0 rather than leaving the value unset, so a reread does not ask again.
        if (answers.height)
            comparison = std::move(comparison).plan().compare(log, answers.fallbackHeight());
        else
            answers.height = 0;
    }
    return comparison;
}

// Up to the put, each early return leaves the log as it was: reading failed, a question was given
// up or the preview was cancelled.
void RecordsFromElsewhere::importFile(const QString& path)
{
    ImportOptions options;
    options.today = Clock::now().date();
    std::optional<ImportPlan> plan = readPlan(&m_window, path, options);
    Answers answers;
    answers.mainDialogHeight = m_window.mainDialogHeight();
    if (!plan)
        return;
    std::optional<ImportComparison> comparison = settle(&m_window, path, std::move(*plan), options, answers);
    if (!comparison)
        return;
    const LogHistory& log = m_window.model()->history();
    {
        // The preview refers to the comparison and the log, and the reread lambda captures locals
        // by reference. The inner block destroys the preview before the log is written.
        ImportPreview preview(*comparison, log, &m_window);
        // Columns chosen again: the file is read by them and compared, into
        // the comparison the preview shows, or the preview stays as it was.
        preview.setReread([&](const TableMapping& mapping) {
            // Works on a copy of the options, so a failed or abandoned reread leaves those of the
            // comparison still shown. The answers are shared instead: what was answered during an
            // abandoned reread stays answered.
            ImportOptions again = options;
            again.mapping = mapping;
            std::optional<ImportPlan> read = readPlan(&preview, path, again);
            std::optional<ImportComparison> compared;
            if (read)
                compared = settle(&preview, path, std::move(*read), again, answers);
            if (!compared)
                return false;
            // Taken over only on success, so the next reread starts from the options behind what
            // is shown. The comparison is replaced in place because the preview was given that
            // very object.
            options = std::move(again);
            *comparison = std::move(*compared);
            return true;
        });
        if (preview.exec() != QDialog::Accepted)
            return;
    }
    // Passes the height the comparison was made with, not the main dialog's, so the records are
    // written on the same basis as the user saw in the preview.
    const LogHistory::PutResult result =
        m_window.model()->put(comparison->records(), comparison->fallbackHeightCm());
    m_window.showImported(result);
    // Checked for each import, not just those started from the banner: a copy picked in the file
    // dialog is offered for the trash too.
    if (isCopyBesideLog(path))
        offerTrash(path);
}

// Names the file's own date where that helps: for 03/04/2024 it asks whether this is 4月3日 or 3月4日.
// Without a usable example the general question is returned, matching the general choices.
QString RecordsFromElsewhere::dateOrderQuestion(const QString& example)
{
    const QStringList choices = dateOrderChoices(example);
    if (example.isEmpty() || choices == kDateOrders)
        return kDateOrderQuestion;
    return QStringLiteral("%1 は %2、それとも %3？").arg(example, choices[0], choices[1]);
}

QStringList RecordsFromElsewhere::dateOrderChoices(const QString& example)
{
    // The first two numbers of the date are the day and the month, in one
    // order or the other.
    static const QRegularExpression numbers(QStringLiteral("\\d+"));
    QList<int> found;
    for (auto match = numbers.globalMatch(example); match.hasNext() && found.size() < 2;)
        found << match.next().captured().toInt();
    // Both numbers must be able to be a month. 2024-03-04 yields 2024 and 3 and falls back to the
    // general choices, as does a number too long for toInt, which gives 0.
    if (found.size() < 2 || found[0] < 1 || found[0] > 12 || found[1] < 1 || found[1] > 12)
        return kDateOrders;
    return {QStringLiteral("%1月%2日").arg(found[1]).arg(found[0]), QStringLiteral("%1月%2日").arg(found[0]).arg(found[1])};
}

// The weight is in hundredths as the plan holds it, read in the unit assumed so far. The example
// shows the number as written in the file, then what it means in each unit.
QString RecordsFromElsewhere::unitQuestion(ImportPlan::UnitOffer offer, qint64 weight)
{
    constexpr double kPoundKg = 0.45359237;
    const auto kg = [](double hundredths) { return QString::fromLatin1(HundredthsText(qRound64(hundredths))); };
    // The held weight is the file's number taken as kilograms. 15432 gives 154.32 kg as it stands,
    // and 15432 × 0.45359237 rounds to 7000, so 70 kg when read as pounds.
    if (offer == ImportPlan::UnitOffer::ReadAsPounds) {
        return QStringLiteral("このファイルの体重は、記録ファイルの体重のおよそ 2.2 倍です。ポンドで書かれた値として読み取りますか？\n"
                              "例：%1 は、キログラムとしては %1 kg、ポンドとしては %2 kg です。")
            .arg(kg(double(weight)), kg(weight * kPoundKg));
    }
    // Here the held weight was already converted from pounds, so dividing restores the file's
    // number: 3175 / 0.45359237 rounds to 7000, which is 31.75 kg from pounds or 70 kg as
    // kilograms.
    return QStringLiteral("このファイルの体重は、ポンドとして読み取ると記録ファイルの体重のおよそ半分です。"
                          "キログラムで書かれた値として読み取りますか？\n"
                          "例：%1 は、ポンドとしては %2 kg、キログラムとしては %1 kg です。")
        .arg(kg(weight / kPoundKg), kg(double(weight)));
}

bool RecordsFromElsewhere::isCopyBesideLog(const QString& path) const
{
    // The log, taken in through any of its names, is never "a copy".
    if (LogOwnFiles::of(m_window.model()->history().path(), path) != LogOwnFiles::Kind::None)
        return false;
    // Canonical paths are compared because the chosen file may be named through a link or spelled
    // differently from the path the folder search gives.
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
    // Needed after a no as well: the import has changed the log, so the copy that stays may now be
    // held in it.
    findCopies();
}

// Unlike offerTrash, this follows no import, so the copy's records must be shown to be in the log
// before it goes. The check comes after the question, since the file can change while the question
// is open; no clear answer counts as not held, and the copy stays.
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

// A failure is told here and not returned; both callers look at the folder again whatever the
// outcome.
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
    // Both texts go in with one arg call. Chained calls would put the cause into a file name that
    // happens to contain %2.
    return QStringLiteral("「%1」を取り込めません。記録ファイルは変わっていません。\n%2").arg(file, cause);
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
    // The second placeholder is filled from the banner's constant, so its wording is not repeated
    // here.
    return QStringLiteral("競合コピー「%1」に記録ファイルにない記録があるため、ごみ箱に移動しませんでした。"
                          "「%2」で記録ファイルに加えられます。")
        .arg(copy, ConflictBanner::kImportCopy);
}
