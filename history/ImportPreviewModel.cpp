/*
 * Presents the comparison of an import file with the log as a Qt table, and carries the user's
 * ticks back into that comparison. A view's request goes from data() through entryOfRow() and
 * planIndex() to the comparison, and cellText() words the result. A tick goes from setData() to
 * setTicked(), which stores it in the comparison and moves the counts by one instead of counting
 * again. Only countRows() walks all the rows; it runs at construction, when the plan changes and
 * when the filter is switched. Whatever changes a tick or the meaning of a row number must drop
 * the one-row cache before it signals, or views would draw the old entry.
 */
#include "ImportPreviewModel.h"

#include "Hundredths.h"
#include "LegacyText.h"
#include "LogHistory.h"

#include <QApplication>
#include <QIcon>
#include <QPalette>
#include <QStyle>

namespace {

using Status = ImportPlan::Status;

// The preview's texts, to be read together.
const QString kAdded = QStringLiteral("追加");
const QString kReplaced = QStringLiteral("上書き");
// Serves two cases: a differing day left unticked, and a day with several records in the log,
// which cannot be ticked.
const QString kKept = QStringLiteral("既存の記録を残す");
const QString kSame = QStringLiteral("変更なし");
// Serves an unticked new day as well as a second reading of a day, matching the skipped count.
const QString kSkipped = QStringLiteral("スキップ");
const QString kRefused = QStringLiteral("取り込み不可");
const QString kSecondReading = QStringLiteral("同じ日の2回目以降の行です");
const QString kFarFromTrend = QStringLiteral("移動平均から大きく離れています");
const QString kSeveralInLog = QStringLiteral("記録ファイルのこの日には記録が複数あります");
const QString kHeightDiffers = QStringLiteral("身長が記録ファイルと異なります");
const QString kNoRecords = QStringLiteral("このファイルには体重データがありません");

// Kilograms in one pound: weights are held in kilograms, so dividing by this gives pounds.
constexpr double kPoundKg = 0.45359237;

QString dayText(QDate date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

// Zero or less stands for no value and gives an empty cell.
QString number(qint64 hundredths)
{
    return hundredths > 0 ? QString::fromLatin1(HundredthsText(hundredths)) : QString();
}

// An outcome and why, the reasons one after another.
QString withReasons(const QString& outcome, const QStringList& reasons)
{
    return reasons.isEmpty() ? outcome : outcome + u'：' + reasons.join(u'。');
}

} // namespace

// Counts at once, so the comparison has to be filled before the model is made.
ImportPreviewModel::ImportPreviewModel(ImportComparison& comparison, const LogHistory& log, QObject* parent)
    : QAbstractTableModel(parent)
    , m_comparison(comparison)
    , m_log(log)
{
    countRows();
}

// To be called once the comparison holds its new rows. The signal comes after the reset, so its
// listeners read the new counts.
void ImportPreviewModel::planChanged()
{
    beginResetModel();
    m_cachedRow = -1;
    countRows();
    endResetModel();
    emit ticksChanged();
}

void ImportPreviewModel::countRows()
{
    // One pass over the rows: the counts, and the rows shown when only the
    // differences are.
    m_counts = Counts();
    m_shown.clear();
    for (qsizetype i = 0; i < m_comparison.rowCount(); ++i) {
        const ImportPlan::Entry e = m_comparison.entry(i);
        // Each row adds to exactly one of added, replaced, kept, same, skipped and refused, so
        // these sum to the row count. Differing is counted on top, for tickAllDiffering() to work
        // from.
        switch (e.status) {
        case Status::Added: ++(e.ticked ? m_counts.added : m_counts.skipped); break;
        case Status::InLogDiffers:
            ++(e.ticked ? m_counts.replaced : m_counts.kept);
            ++m_counts.differing;
            break;
        case Status::InLogSeveral: ++m_counts.kept; break;
        case Status::InLog: ++m_counts.same; break;
        case Status::SecondReading: ++m_counts.skipped; break;
        case Status::Refused: ++m_counts.refused; break;
        }
        // The filter goes by status and not by tick, so ticking a row never makes it vanish. The
        // list stays empty while the filter is off.
        if (m_onlyDifferences && e.status != Status::InLog)
            m_shown.push_back(i);
    }
}

void ImportPreviewModel::setOnlyDifferences(bool only)
{
    if (only == m_onlyDifferences)
        return;
    // A row number means another entry once the filter changes, hence the full reset and the
    // dropped cache. No tick changes, so ticksChanged is not emitted.
    beginResetModel();
    m_onlyDifferences = only;
    m_cachedRow = -1;
    countRows();
    endResetModel();
}

qsizetype ImportPreviewModel::planIndex(int row) const
{
    // The row is not checked here: it must be below rowCount().
    return m_onlyDifferences ? m_shown[size_t(row)] : row;
}

// The reference points into the cache and is overwritten by the next call for a different row, so
// a caller that needs the entry for longer takes a copy.
const ImportPlan::Entry& ImportPreviewModel::entryOfRow(int row) const
{
    if (row != m_cachedRow) {
        m_cached = m_comparison.entry(planIndex(row));
        m_cachedRow = row;
    }
    return m_cached;
}

bool ImportPreviewModel::tickable(const ImportPlan::Entry& entry)
{
    return entry.status == Status::Added || entry.status == Status::InLogDiffers;
}

bool ImportPreviewModel::setTicked(int row, bool ticked)
{
    // Checked before planIndex(), which would index the shown rows out of bounds.
    if (row < 0 || row >= rowCount())
        return false;
    const ImportPlan::Entry entry = entryOfRow(row);
    if (!tickable(entry))
        return false;
    // Already as asked: a success, but nothing is counted or signalled, which keeps the counts
    // from moving twice.
    if (entry.ticked == ticked)
        return true;
    m_comparison.setTicked(planIndex(row), ticked);
    // Unticking an Added row takes one from added and gives it to skipped; an InLogDiffers row
    // moves between replaced and kept in the same way. Differing stays, as it ignores ticks.
    const int step = ticked ? 1 : -1;
    if (entry.status == Status::Added) {
        m_counts.added += step;
        m_counts.skipped -= step;
    } else {
        m_counts.replaced += step;
        m_counts.kept -= step;
    }
    m_cachedRow = -1;
    // The whole row, since the outcome text changes along with the tick.
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    emit ticksChanged();
    return true;
}

void ImportPreviewModel::tickAllDiffering(bool ticked)
{
    m_comparison.tickAllDiffering(ticked);
    // Kept mixes unticked differing days with days that have several records, and only the former
    // may move. With 5 differing, 2 replaced and 4 kept, 3 of the kept are unticked differing days
    // and 1 is a several-records day. Ticking all gives 5 replaced and 1 kept; unticking all gives
    // 0 and 6.
    const qsizetype several = m_counts.kept - (m_counts.differing - m_counts.replaced);
    m_counts.replaced = ticked ? m_counts.differing : 0;
    m_counts.kept = several + m_counts.differing - m_counts.replaced;
    m_cachedRow = -1;
    // An empty table has no valid corner indices to report.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    emit ticksChanged();
}

int ImportPreviewModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    if (parent.isValid())
        return 0;
    // Qt numbers rows in int, so a larger count is capped, not wrapped.
    return int(std::min<qsizetype>(m_onlyDifferences ? qsizetype(m_shown.size()) : m_comparison.rowCount(), INT_MAX));
}

int ImportPreviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

Qt::ItemFlags ImportPreviewModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // The flag lets a click toggle the box; data() leaves the check state unset for the other
    // rows, so they show no box.
    if (index.isValid() && index.column() == TickColumn && tickable(entryOfRow(index.row())))
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant ImportPreviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const ImportPlan::Entry& entry = entryOfRow(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return cellText(entry, index.column());
    case Qt::AccessibleTextRole:
        // The tick cell has no display text, so a screen reader is given the file's line number
        // instead.
        if (index.column() == TickColumn)
            return QStringLiteral("%1行目を取り込む").arg(entry.line);
        return cellText(entry, index.column());
    case Qt::CheckStateRole:
        if (index.column() == TickColumn && tickable(entry))
            return entry.ticked ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::ToolTipRole:
        // Tells the user that the time shown is the default one. A refused row is not taken in, so
        // it gets no such note.
        if (index.column() == TimeColumn && !entry.timeGiven && entry.status != Status::Refused)
            return QStringLiteral("時刻が書かれていないため、%1 として取り込みます")
                .arg(ImportPlan::defaultTime().toString(QStringLiteral("HH:mm")));
        return index.column() == OutcomeColumn ? cellText(entry, index.column()) : QVariant();
    case Qt::DecorationRole:
        // What cannot be taken, or should be looked at before it is, is
        // marked; its text stays as readable as any other.
        if (index.column() == OutcomeColumn && (entry.status == Status::Refused || entry.farFromTrend))
            return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        return QVariant();
    case Qt::TextAlignmentRole:
        switch (index.column()) {
        case LineColumn:
        case WeightColumn:
        case HeightColumn:
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        }
    case Qt::ForegroundRole:
        // Only a second reading of a day stands back: the first of the day counts.
        if (entry.status == Status::SecondReading)
            return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
        return QVariant();
    default:
        return QVariant();
    }
}

bool ImportPreviewModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != TickColumn || role != Qt::CheckStateRole)
        return false;
    // Any state other than Checked unticks, a partial one included.
    return setTicked(index.row(), value.value<Qt::CheckState>() == Qt::Checked);
}

QString ImportPreviewModel::weightText(const ImportPlan::Entry& entry)
{
    // For example, 7000 hundredths read as pounds is 70 kg, and 70 / 0.45359237 adds 154.3 lb in
    // brackets.
    if (!entry.pounds || entry.weight <= 0)
        return number(entry.weight);
    return QStringLiteral("%1（%2 lb）")
        .arg(number(entry.weight), QString::number(entry.weight / 100.0 / kPoundKg, 'f', 1));
}

QString ImportPreviewModel::cellText(const ImportPlan::Entry& entry, int column) const
{
    const bool refused = entry.status == Status::Refused;
    switch (column) {
    case TickColumn:
        return QString();
    case LineColumn:
        return QString::number(entry.line);
    case DateColumn:
        return dayText(entry.date);
    case TimeColumn:
        // A refused row shows its time only if the file gave one; other rows with a date show the
        // default too.
        return entry.date.isValid() && (entry.timeGiven || !refused) ? entry.time.toString(QStringLiteral("HH:mm"))
                                                                     : QString();
    case WeightColumn:
        return refused ? QString() : weightText(entry);
    case HeightColumn:
        return refused ? QString() : number(entry.height);
    case InLogColumn:
        // A negative logRow means there is no record to show. The record is fetched from the log
        // at each request, and the cell stays empty if none comes back.
        if (entry.logRow >= 0) {
            if (const std::optional<LogHistory::Record> r = m_log.record(entry.logRow)) {
                return QStringLiteral("%1　%2 kg　%3 cm")
                    .arg(QString::fromLatin1(r->time), QString::fromLatin1(r->weight), DecodeLegacyText(r->height));
            }
        }
        return QString();
    case OutcomeColumn:
        return outcomeText(entry);
    }
    return QString();
}

QVariant ImportPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The vertical header falls to Qt's own numbering of the shown rows, which can differ from the
    // file's line numbers.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case TickColumn:
        return QStringLiteral("取り込み");
    case LineColumn:
        return QStringLiteral("行");
    case DateColumn:
        return QStringLiteral("日付");
    case TimeColumn:
        return QStringLiteral("時刻");
    case WeightColumn:
        return QStringLiteral("体重（kg）");
    case HeightColumn:
        return QStringLiteral("身長（cm）");
    case InLogColumn:
        return QStringLiteral("既存の記録");
    case OutcomeColumn:
        return QStringLiteral("処理");
    }
    return QVariant();
}

QString ImportPreviewModel::outcomeText(const ImportPlan::Entry& entry)
{
    // These reasons are used for the two tickable statuses only; the others give a single reason
    // or none.
    QStringList reasons;
    if (entry.farFromTrend)
        reasons << kFarFromTrend;
    if (entry.heightDiffers)
        reasons << kHeightDiffers;
    switch (entry.status) {
    case Status::Added:
        return withReasons(entry.ticked ? kAdded : kSkipped, reasons);
    case Status::InLog:
        return kSame;
    case Status::InLogDiffers:
        return withReasons(entry.ticked ? kReplaced : kKept, reasons);
    case Status::InLogSeveral:
        return withReasons(kKept, {kSeveralInLog});
    case Status::SecondReading:
        return withReasons(kSkipped, {kSecondReading});
    case Status::Refused:
        return withReasons(kRefused, {entry.reasonText()});
    }
    return QString();
}

QStringList ImportPreviewModel::outcomeTexts()
{
    // Both a weight far from the trend and a height that differs, rare
    // together, may be cut short: the tooltip has them whole.
    QStringList texts = {kAdded, kReplaced, kKept, kSame, withReasons(kKept, {kSeveralInLog}),
                         withReasons(kSkipped, {kSecondReading}), withReasons(kSkipped, {kFarFromTrend}),
                         withReasons(kKept, {kHeightDiffers})};
    ImportPlan::Entry refused;
    refused.status = Status::Refused;
    // Walks the reasons by number, so one placed outside NoDate to NoHeight would not be measured
    // for the column's width.
    for (int reason = int(ImportPlan::Reason::NoDate); reason <= int(ImportPlan::Reason::NoHeight); ++reason) {
        refused.reason = ImportPlan::Reason(reason);
        texts << outcomeText(refused);
    }
    return texts;
}

QString ImportPreviewModel::countsText(const Counts& counts)
{
    // Differing is left out because its rows are already in replaced or kept.
    const std::pair<const QString&, qsizetype> parts[] = {
        {kAdded, counts.added},   {kReplaced, counts.replaced}, {kKept, counts.kept},
        {kSame, counts.same},     {kSkipped, counts.skipped},   {kRefused, counts.refused},
    };
    QStringList shown;
    for (const auto& [name, count] : parts) {
        // With 3 added, 1 kept and the rest zero this gives 「追加 3件、既存の記録を残す 1件」.
        if (count > 0)
            shown << QStringLiteral("%1 %2件").arg(name, QLocale().toString(count));
    }
    return shown.isEmpty() ? kNoRecords : shown.join(u'、');
}

QString ImportPreviewModel::spanText(QDate first, QDate last)
{
    // Only the first day is tested: a valid first day is taken to come with a valid last one.
    if (!first.isValid())
        return QStringLiteral("期間：読み取れた日付はありません");
    return QStringLiteral("期間：%1 から %2 まで").arg(dayText(first), dayText(last));
}
