#include "ImportPreviewModel.h"

#include "Hundredths.h"
#include "LegacyText.h"
#include "LogHistory.h"

#include <QApplication>
#include <QPalette>

namespace {

using Status = ImportPlan::Status;

QString dayText(QDate date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

QString number(qint64 hundredths)
{
    return hundredths > 0 ? QString::fromLatin1(HundredthsText(hundredths)) : QString();
}

} // namespace

ImportPreviewModel::ImportPreviewModel(const ImportPlan& plan, const LogHistory& log, QObject* parent)
    : QAbstractTableModel(parent)
    , m_plan(plan)
    , m_log(log)
{
}

void ImportPreviewModel::setReplacing(bool replacing)
{
    if (replacing == m_replacing)
        return;
    m_replacing = replacing;
    if (rowCount() > 0)
        emit dataChanged(index(0, OutcomeColumn), index(rowCount() - 1, OutcomeColumn));
}

int ImportPreviewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(std::min<qsizetype>(m_plan.rowCount(), INT_MAX));
}

int ImportPreviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ImportPreviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (index.row() != m_cachedRow) {
        m_cached = m_plan.entry(index.row());
        m_cachedRow = index.row();
    }
    const ImportPlan::Entry& entry = m_cached;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return cellText(entry, index.column());
    case Qt::ToolTipRole:
        if (index.column() == TimeColumn && !entry.timeGiven && entry.status != Status::Refused)
            return QStringLiteral("時刻が書かれていないため、%1 として取り込みます")
                .arg(ImportPlan::defaultTime().toString(QStringLiteral("HH:mm")));
        return index.column() == OutcomeColumn ? cellText(entry, index.column()) : QVariant();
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
        // What is not taken in stands back; what is, stands as the text does.
        if (entry.status == Status::Refused || entry.status == Status::SecondReading)
            return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
        return QVariant();
    default:
        return QVariant();
    }
}

QString ImportPreviewModel::cellText(const ImportPlan::Entry& entry, int column) const
{
    const bool refused = entry.status == Status::Refused;
    switch (column) {
    case LineColumn:
        return QString::number(entry.line);
    case DateColumn:
        return dayText(entry.date);
    case TimeColumn:
        return entry.date.isValid() && (entry.timeGiven || !refused) ? entry.time.toString(QStringLiteral("HH:mm"))
                                                                     : QString();
    case WeightColumn:
        return refused ? QString() : number(entry.weight);
    case HeightColumn:
        return refused ? QString() : number(entry.height);
    case InLogColumn:
        if (entry.logRow >= 0) {
            if (const std::optional<LogHistory::Record> r = m_log.record(entry.logRow)) {
                return QStringLiteral("%1　%2 kg　%3 cm")
                    .arg(QString::fromLatin1(r->time), QString::fromLatin1(r->weight), DecodeLegacyText(r->height));
            }
        }
        return QString();
    case OutcomeColumn:
        return outcomeText(entry, m_replacing);
    }
    return QString();
}

QVariant ImportPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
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
        return QStringLiteral("記録ファイルの同じ日");
    case OutcomeColumn:
        return QStringLiteral("扱い");
    }
    return QVariant();
}

QString ImportPreviewModel::outcomeText(const ImportPlan::Entry& entry, bool replacing)
{
    switch (entry.status) {
    case Status::Added:
        return QStringLiteral("追加");
    case Status::InLog:
        return QStringLiteral("記録のまま（同じ内容）");
    case Status::InLogDiffers:
        return replacing ? QStringLiteral("置き換え（内容が異なる）")
                         : QStringLiteral("記録のまま（内容が異なる）");
    case Status::InLogSeveral:
        return entry.reasonText();
    case Status::SecondReading:
        return QStringLiteral("同じ日の2回目以降（最初の記録を使用）");
    case Status::Refused:
        return QStringLiteral("取り込めません：%1").arg(entry.reasonText());
    }
    return QString();
}

QString ImportPreviewModel::countsText(const ImportPlan::Counts& counts, bool replacing)
{
    return QStringLiteral("追加 %1 件、置き換え %2 件、記録のまま %3 件、同じ日の2回目以降 %4 件、取り込めない行 %5 件")
        .arg(counts.added)
        .arg(replacing ? counts.differs : 0)
        .arg(counts.inLog + (replacing ? 0 : counts.differs))
        .arg(counts.second)
        .arg(counts.refused);
}

QString ImportPreviewModel::spanText(QDate first, QDate last)
{
    if (!first.isValid())
        return QStringLiteral("期間：読み取れた日付はありません");
    return QStringLiteral("期間：%1 から %2 まで").arg(dayText(first), dayText(last));
}
