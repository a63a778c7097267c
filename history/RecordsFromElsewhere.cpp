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
#include "Hundredths.h"
#include "ImportPreviewModel.h"
#include "MissedDayDialog.h"
#include "NumberInput.h"
#include "OpenDialog.h"
#include "PushButton.h"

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
const QString RecordsFromElsewhere::kDecimalCommaCaption = QStringLiteral("小数点の読み方");
const QString RecordsFromElsewhere::kDecimalCommaQuestion = QStringLiteral(
    "このファイルでは、どの行も体重か身長のすぐ後ろに列が1つ多くあります。"
    "小数点がコンマで書かれている（70,5 のように）と考えられます。コンマを小数点として読み取りますか？");
const QString RecordsFromElsewhere::kUnitCaption = QStringLiteral("体重の単位");
const QString RecordsFromElsewhere::kHeightCaption = QStringLiteral("身長の入力");
const QString RecordsFromElsewhere::kHeightQuestion = QStringLiteral(
    "このファイルにも記録ファイルにも身長がないため、BMI を計算できません。取り込む記録に使う身長（cm）を入力してください。");
const QString RecordsFromElsewhere::kTrashCaption = QStringLiteral("コピーの片付け");

namespace {

// The main dialog's height, the last step of the height rule.
float mainDialogHeight()
{
    return g_fHeight;
}

} // namespace

float RecordsFromElsewhere::Answers::fallbackHeight() const
{
    return height && *height > 0 ? float(*height) : mainDialogHeight();
}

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

bool RecordsFromElsewhere::settle(QWidget* owner, const QString& path, std::optional<ImportPlan>& plan,
                                  ImportOptions& options, Answers& answers)
{
    // A decimal comma in a table separated by commas splits each weight in
    // two: only the user can say so, and the file is read again with it.
    const std::optional<ImportPlan::TableLayout>& table = plan->tableLayout();
    if (table && table->decimalCommaOpen && !options.decimalComma) {
        options.decimalComma = MessageBox::ask(owner, kDecimalCommaCaption, kDecimalCommaQuestion);
        if (*options.decimalComma) {
            plan = readPlan(owner, path, options);
            if (!plan)
                return false;
        }
    }
    if (plan->dateOrder() == ImportPlan::DateOrder::Ambiguous) {
        if (!answers.order) {
            const QString example = plan->dateOrderExample();
            const int order = MessageBox::choose(owner, kDateOrderCaption, dateOrderQuestion(example),
                                                 dateOrderChoices(example));
            if (order < 0)
                return false;
            answers.order = order == 0 ? ImportPlan::DateOrder::DayFirst : ImportPlan::DateOrder::MonthFirst;
        }
        plan->setDateOrder(*answers.order);
    }
    const LogHistory& log = m_window.model()->history();
    const float height = answers.fallbackHeight();
    plan->compare(log, height);
    const ImportPlan::UnitOffer offer = plan->unitOffer();
    if (offer != ImportPlan::UnitOffer::None) {
        if (!answers.convert) {
            qint64 example = 0;
            for (qsizetype i = 0; i < plan->rowCount() && example == 0; ++i) {
                const ImportPlan::Entry entry = plan->entry(i);
                example = entry.status == ImportPlan::Status::Refused ? 0 : entry.weight;
            }
            answers.convert = MessageBox::ask(owner, kUnitCaption, unitQuestion(offer, example));
        }
        if (*answers.convert) {
            plan->convertWeights(offer);
            plan->compare(log, height);
        }
    }
    if (plan->needsHeight() && !answers.height) {
        // Given up, the rows stay refused for want of it, as the preview tells.
        answers.height = NumberInput::ask(owner, kHeightCaption, kHeightQuestion, 50, 250);
        if (answers.height)
            plan->compare(log, answers.fallbackHeight());
        else
            answers.height = 0;
    }
    return true;
}

void RecordsFromElsewhere::importFile(const QString& path)
{
    ImportOptions options;
    options.today = Clock::now().date();
    std::optional<ImportPlan> plan = readPlan(&m_window, path, options);
    Answers answers;
    if (!plan || !settle(&m_window, path, plan, options, answers))
        return;
    const LogHistory& log = m_window.model()->history();
    {
        ImportPreview preview(*plan, log, &m_window);
        // Columns chosen again: the file is read by them, into the plan the
        // preview shows, or the preview stays as it was.
        preview.setReread([&](const TableMapping& mapping) {
            ImportOptions again = options;
            again.mapping = mapping;
            std::optional<ImportPlan> read = readPlan(&preview, path, again);
            if (!read || !settle(&preview, path, read, again, answers))
                return false;
            options = std::move(again);
            *plan = std::move(*read);
            return true;
        });
        if (preview.exec() != QDialog::Accepted)
            return;
    }
    const LogHistory::PutResult result = m_window.model()->put(plan->records(), answers.fallbackHeight());
    m_window.showImported(result);
    if (isCopyBesideLog(path))
        offerTrash(path);
}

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
    if (found.size() < 2 || found[0] < 1 || found[0] > 12 || found[1] < 1 || found[1] > 12)
        return kDateOrders;
    return {QStringLiteral("%1月%2日").arg(found[1]).arg(found[0]), QStringLiteral("%1月%2日").arg(found[0]).arg(found[1])};
}

QString RecordsFromElsewhere::unitQuestion(ImportPlan::UnitOffer offer, qint64 weight)
{
    constexpr double kPoundKg = 0.45359237;
    const auto kg = [](double hundredths) { return QString::fromLatin1(HundredthsText(qRound64(hundredths))); };
    if (offer == ImportPlan::UnitOffer::ReadAsPounds) {
        return QStringLiteral("このファイルの体重は、記録ファイルの体重のおよそ 2.2 倍です。ポンドで書かれた値として読み取りますか？\n"
                              "例：%1 は、キログラムとしては %1 kg、ポンドとしては %2 kg です。")
            .arg(kg(double(weight)), kg(weight * kPoundKg));
    }
    return QStringLiteral("このファイルの体重は、ポンドとして読み取ると記録ファイルの体重のおよそ半分です。"
                          "キログラムで書かれた値として読み取りますか？\n"
                          "例：%1 は、ポンドとしては %2 kg、キログラムとしては %1 kg です。")
        .arg(kg(weight / kPoundKg), kg(double(weight)));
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
