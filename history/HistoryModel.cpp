#include "HistoryModel.h"

#include "BmiClass.h"
#include "LegacyText.h"

#include <QApplication>
#include <QPalette>

namespace {

QString cellText(const LogHistory::Record& r, int column)
{
    switch (column) {
    case HistoryModel::DateColumn:
        return HistoryModel::dateText(r.date);
    case HistoryModel::TimeColumn:
        return QString::fromLatin1(r.time);
    case HistoryModel::HeightColumn:
        return DecodeLegacyText(r.height);
    case HistoryModel::WeightColumn:
        return QString::fromLatin1(r.weight);
    case HistoryModel::BmiColumn:
        return QString::fromLatin1(r.bmi);
    case HistoryModel::ClassColumn:
        if (const std::optional<BmiClass> c = ClassifyBmi(r.bmiValue))
            return BmiClassText(*c);
        return QString();
    }
    return QString();
}

} // namespace

HistoryModel::HistoryModel(LogHistory& history, QObject* parent)
    : QAbstractTableModel(parent)
    , m_history(history)
    , m_rowCount(history.rowCount())
{
    m_history.setListener(this);
}

HistoryModel::~HistoryModel()
{
    m_history.setListener(nullptr);
}

std::optional<LogHistory::Record> HistoryModel::record(int viewRow) const
{
    if (viewRow != m_cachedRow) {
        m_cachedRecord = m_history.record(logRow(viewRow));
        m_cachedRow = viewRow;
    }
    return m_cachedRecord;
}

int HistoryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rowCount);
}

int HistoryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
    case Qt::ForegroundRole:
    case Qt::TextAlignmentRole:
        break;
    default:
        return QVariant();
    }
    const qsizetype row = logRow(index.row());
    const std::optional<LogHistory::Record> r = record(index.row());
    if (!r) {
        // A line that is no record is shown as it stands, in the first column.
        if (role == Qt::ForegroundRole)
            return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
        if (role == Qt::TextAlignmentRole || index.column() != DateColumn)
            return QVariant();
        const QString text = DecodeLegacyText(m_history.lineBytes(row));
        if (role == Qt::AccessibleTextRole && text.isEmpty())
            return QStringLiteral("空の行");
        return role == Qt::ToolTipRole && text.isEmpty() ? QVariant() : QVariant(text);
    }
    if (role == Qt::ForegroundRole)
        return QVariant();
    if (role == Qt::TextAlignmentRole) {
        const bool number = index.column() >= HeightColumn && index.column() <= BmiColumn;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    if (role == Qt::ToolTipRole)
        return QVariant();
    return cellText(*r, index.column());
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case DateColumn:
        return QStringLiteral("日付");
    case TimeColumn:
        return QStringLiteral("時刻");
    case HeightColumn:
        return QStringLiteral("身長（cm）");
    case WeightColumn:
        return QStringLiteral("体重（kg）");
    case BmiColumn:
        return QStringLiteral("BMI");
    case ClassColumn:
        return QStringLiteral("判定");
    }
    return QVariant();
}

Qt::ItemFlags HistoryModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && (index.column() == HeightColumn || index.column() == WeightColumn)
        && record(index.row()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool HistoryModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || !m_editCommitted)
        return false;
    const QString text = value.toString();
    // Confirming the text as it was changes nothing.
    if (text != data(index, Qt::EditRole).toString())
        m_editCommitted(index, text);
    return false;
}

void HistoryModel::setEditCommitted(std::function<void(const QModelIndex&, const QString&)> handler)
{
    m_editCommitted = std::move(handler);
}

DataErrorKind HistoryModel::correct(int viewRow, LogHistory::Field field, const QString& text)
{
    return m_history.correct(logRow(viewRow), field, text);
}

void HistoryModel::remove(int viewRow)
{
    m_history.remove(logRow(viewRow));
}

int HistoryModel::undo()
{
    return viewRow(m_history.undo().row);
}

void HistoryModel::aboutToChange(const LogHistory::Change& change)
{
    // The record read last points into bytes that are about to change.
    m_cachedRow = -1;
    m_cachedRecord.reset();
    switch (change.kind) {
    case LogHistory::Change::Kind::Corrected:
        break;
    case LogHistory::Change::Kind::Removed:
        beginRemoveRows(QModelIndex(), viewRow(change.row), viewRow(change.row));
        break;
    case LogHistory::Change::Kind::Inserted:
        // Where the row will stand once it is in.
        beginInsertRows(QModelIndex(), viewRow(change.row) + 1, viewRow(change.row) + 1);
        break;
    case LogHistory::Change::Kind::Reread:
    case LogHistory::Change::Kind::Rewritten:
        beginResetModel();
        break;
    }
}

void HistoryModel::changed(const LogHistory::Change& change)
{
    m_rowCount = m_history.rowCount();
    switch (change.kind) {
    case LogHistory::Change::Kind::Corrected:
        emit dataChanged(index(viewRow(change.row), 0), index(viewRow(change.row), ColumnCount - 1));
        break;
    case LogHistory::Change::Kind::Removed:
        endRemoveRows();
        break;
    case LogHistory::Change::Kind::Inserted:
        endInsertRows();
        break;
    case LogHistory::Change::Kind::Reread:
    case LogHistory::Change::Kind::Rewritten:
        endResetModel();
        break;
    }
}

LogHistory::Field HistoryModel::fieldOf(int column)
{
    return column == HeightColumn ? LogHistory::Field::Height : LogHistory::Field::Weight;
}

QString HistoryModel::dateText(QByteArrayView date)
{
    return QString::fromLatin1(date).replace(u'_', u'/');
}

