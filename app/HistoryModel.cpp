/*
 * Shows the log as a table with its last line on top, and passes corrections, removals and undo on
 * to LogHistory. An edit in a cell changes nothing by itself: setData hands the text to the
 * registered handler, and the log changes only through correct, remove and undo. The model keeps
 * its own row count, which it updates only between the begin and end calls of a reset, insertion
 * or removal, so that attached views stay in step with it.
 */
#include "HistoryModel.h"

#include "BmiClass.h"
#include "LogChangedError.h"

#include <QApplication>
#include <QPalette>
#include <QStringDecoder>

namespace {

QString cellText(const LogHistory::Record& r, int column)
{
    switch (column) {
    case HistoryModel::DateColumn:
        return HistoryModel::dateText(r.date);
    case HistoryModel::TimeColumn:
        return QString::fromLatin1(r.time);
    case HistoryModel::HeightColumn:
        return HistoryModel::decoded(r.height);
    case HistoryModel::WeightColumn:
        return QString::fromLatin1(r.weight);
    case HistoryModel::BmiColumn:
        return QString::fromLatin1(r.bmi);
    case HistoryModel::ClassColumn:
        // The class is worked out from the numeric BMI, not from the BMI text, and the cell stays
        // empty when there is no class for the value.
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
}

int HistoryModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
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
    // Other roles are turned away before the record is looked up, since views ask for many roles
    // per cell.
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
    const std::optional<LogHistory::Record> r = m_history.record(row);
    if (!r) {
        // A line that is no record is shown as it stands, in the first column.
        if (role == Qt::ForegroundRole)
            return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
        if (role == Qt::TextAlignmentRole || index.column() != DateColumn)
            return QVariant();
        const QString text = decoded(m_history.lineBytes(row));
        // An empty line displays as an empty cell, so screen readers get a phrase for it instead,
        // and it has no tooltip.
        if (role == Qt::AccessibleTextRole && text.isEmpty())
            return QStringLiteral("空の行");
        return role == Qt::ToolTipRole && text.isEmpty() ? QVariant() : QVariant(text);
    }
    if (role == Qt::ForegroundRole)
        return QVariant();
    if (role == Qt::TextAlignmentRole) {
        // This range test relies on height, weight and BMI being neighbouring columns.
        const bool number = index.column() >= HeightColumn && index.column() <= BmiColumn;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    if (role == Qt::ToolTipRole)
        return QVariant();
    // Display and edit roles yield the same text, which lets setData tell whether an edit changed
    // anything.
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
    // Only height and weight can be edited, and only in lines that read as a record.
    if (index.isValid() && (index.column() == HeightColumn || index.column() == WeightColumn)
        && m_history.record(logRow(index.row())))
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
    // False even after the handler has run, because the model itself stored nothing; a successful
    // correct() announces the new values.
    return false;
}

void HistoryModel::setEditCommitted(std::function<void(const QModelIndex&, const QString&)> handler)
{
    m_editCommitted = std::move(handler);
}

// Runs a change to the log for correct, remove and undo. On LogChangedError the rows the views
// know may no longer match, so the model is reset to the log's current count before the error goes
// on to the caller. Any other exception passes through with the model untouched.
template <typename Change>
void HistoryModel::changing(Change change)
{
    try {
        change();
    } catch (const LogChangedError&) {
        beginResetModel();
        m_rowCount = m_history.rowCount();
        endResetModel();
        throw;
    }
}

DataErrorKind HistoryModel::correct(int viewRow, LogHistory::Field field, const QString& text)
{
    DataErrorKind error = DataErrorKind::None;
    changing([&] { error = m_history.correct(logRow(viewRow), field, text); });
    // The whole row is announced, as the BMI and class cells come from the same record as the
    // corrected one. A refused text leaves the views alone.
    if (error == DataErrorKind::None)
        emit dataChanged(index(viewRow, 0), index(viewRow, ColumnCount - 1));
    return error;
}

void HistoryModel::remove(int viewRow)
{
    // The log goes first because it may throw, and an exception between the begin and end calls
    // would leave the views in a half-finished removal.
    changing([&] { m_history.remove(logRow(viewRow)); });
    beginRemoveRows(QModelIndex(), viewRow, viewRow);
    m_rowCount = m_history.rowCount();
    endRemoveRows();
}

// Returns the view row that the undo touched, whether its line came back or only its contents
// changed.
int HistoryModel::undo()
{
    LogHistory::Change change;
    changing([&] { change = m_history.undo(); });
    if (change.kind == LogHistory::Change::Kind::Inserted) {
        // Counted from the log's new size, as m_rowCount is still one short here: with 10 lines
        // after the undo, log row 7 returns at view row 10 - 1 - 7 = 2.
        const int at = int(m_history.rowCount() - 1 - change.row);
        beginInsertRows(QModelIndex(), at, at);
        m_rowCount = m_history.rowCount();
        endInsertRows();
        return at;
    }
    const int at = viewRow(change.row);
    emit dataChanged(index(at, 0), index(at, ColumnCount - 1));
    return at;
}

LogHistory::Field HistoryModel::fieldOf(int column)
{
    // Every column but height counts as weight, so callers should pass only an editable column.
    return column == HeightColumn ? LogHistory::Field::Height : LogHistory::Field::Weight;
}

QString HistoryModel::dateText(QByteArrayView date)
{
    // For example, 2026_03_05 is shown as 2026/03/05.
    return QString::fromLatin1(date).replace(u'_', u'/');
}

QString HistoryModel::decoded(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // One invalid sequence is enough to have all the bytes read again as code page 932; plain
    // ASCII passes as UTF-8.
    if (!utf8.hasError())
        return text;
    QStringDecoder cp932("windows-31j", QStringConverter::Flag::Stateless);
    return cp932.decode(bytes);
}
