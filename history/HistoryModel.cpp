/*
 * Presents the log as a table and keeps views in step with it. A change is passed on to
 * LogHistory, which reports back through aboutToChange and changed; between the two, m_order is
 * updated inside Qt's begin and end calls. m_order translates between view rows and log rows, so a
 * row number holds just until the next insertion, removal or reset. Cells are read through a cache
 * of one record, which aboutToChange empties.
 */
#include "HistoryModel.h"

#include "BmiClass.h"
#include "LegacyText.h"

#include <QApplication>
#include <QPalette>

#include <cmath>

namespace {

// The relative luminance of a colour and the contrast ratio of two, as the
// Web Content Accessibility Guidelines define them.
double luminance(const QColor& colour)
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

// The lighter colour is always put on top, so the order of the arguments does not matter. The
// result runs from 1 for equal colours to 1.05 / 0.05 = 21 for black and white.
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The text of a line that is no record: between the palette's text and its
// background, as faint as still reads at 4.5:1 on light and dark alike.
QColor setApartText(const QPalette& palette)
{
    const QColor text = palette.color(QPalette::Text);
    const QColor base = palette.color(QPalette::Base);
    constexpr double kReadable = 4.6; // 4.5 and a margin for the rounding to 8 bits
    // Goes from an even mix towards the text colour and takes the first that is readable. For
    // black on white, 50 gives about 4.0:1 and is passed over; 55 gives about 4.8:1 and is taken.
    for (int share = 50; share < 100; share += 5) {
        const double t = share / 100.0;
        const QColor mixed = QColor::fromRgbF(float(base.redF() + t * (text.redF() - base.redF())),
                                              float(base.greenF() + t * (text.greenF() - base.greenF())),
                                              float(base.blueF() + t * (text.blueF() - base.blueF())));
        if (contrast(mixed, base) >= kReadable)
            return mixed;
    }
    // No mix was readable enough, so the palette's own text colour is used, whatever its contrast.
    return text;
}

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
        // A BMI that cannot be classified leaves the cell empty.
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
    , m_order(history)
{
    m_history.setListener(this);
}

HistoryModel::~HistoryModel()
{
    // The log outlives the model, so it must not go on calling a listener that is gone.
    m_history.setListener(nullptr);
}

std::optional<LogHistory::Record> HistoryModel::record(int viewRow) const
{
    // A line that is no record is cached too, as an empty optional, so it is not parsed again for
    // each cell. The row -1 marks an empty cache.
    if (viewRow != m_cachedRow) {
        m_cachedRecord = m_history.record(logRow(viewRow));
        m_cachedRow = viewRow;
    }
    return m_cachedRecord;
}

int HistoryModel::rowCount(const QModelIndex& parent) const
{
    // Rows of a table have no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : int(m_order.size());
}

int HistoryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    // Other roles are turned away before the row is read, since views ask for many of them on each
    // repaint.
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
        // A line that is no record is shown as it stands, across the row
        // (HistoryWindow spans it), in grey; no italics, which Japanese type lacks.
        if (role == Qt::ForegroundRole)
            return setApartText(QApplication::palette());
        // The text stands in the first column alone; the other cells of such a row are empty.
        if (role == Qt::TextAlignmentRole || index.column() != DateColumn)
            return QVariant();
        // A row shows a few hundred characters of a line at most: laying out
        // a line of megabytes on every repaint would freeze the window.
        const QString text = DecodeLegacyTextStart(m_history.lineBytes(row), kShownLineChars);
        if (role == Qt::AccessibleTextRole && text.isEmpty())
            return QStringLiteral("空の行");
        // An empty line gets no tooltip, while the other roles still get its empty text.
        return role == Qt::ToolTipRole && text.isEmpty() ? QVariant() : QVariant(text);
    }
    if (role == Qt::ForegroundRole)
        return QVariant();
    if (role == Qt::TextAlignmentRole) {
        // Relies on height, weight and BMI standing next to each other in Column.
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
    // Testing for a record keeps lines that are no record from being edited; setData relies on
    // this flag too.
    if (index.isValid() && (index.column() == HeightColumn || index.column() == WeightColumn)
        && record(index.row()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool HistoryModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Without a handler the edit is dropped here, as calling an empty std::function would throw.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || !m_editCommitted)
        return false;
    const QString text = value.toString();
    // Confirming the text as it was changes nothing.
    if (text != data(index, Qt::EditRole).toString())
        m_editCommitted(index, text);
    // False even when the edit was handed on, because the model itself has stored nothing. A
    // stored correction reaches the views through dataChanged in changed().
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

LogHistory::PutResult HistoryModel::put(const QList<NewRecord>& records, float fallbackHeightCm)
{
    return m_history.put(records, fallbackHeightCm);
}

int HistoryModel::undo()
{
    // The row from undo() is the log's. It is translated after the call, when changed() has
    // already brought m_order up to date, so a restored row is found at its new place.
    return viewRow(m_history.undo().row);
}

// Qt requires the begin calls while rowCount still gives the old number, so m_order is left as it
// is here and updated in changed().
void HistoryModel::aboutToChange(const LogHistory::Change& change)
{
    // The record read last points into bytes that are about to change.
    m_cachedRow = -1;
    m_cachedRecord.reset();
    switch (change.kind) {
    case LogHistory::Change::Kind::Corrected:
        break;
    case LogHistory::Change::Kind::Removed:
        // The row is still in m_order, so viewRow gives the place it is about to leave.
        beginRemoveRows(QModelIndex(), viewRow(change.row), viewRow(change.row));
        break;
    case LogHistory::Change::Kind::Inserted: {
        // Where the row will stand once it is in.
        const int at = int(m_order.restoredViewRow(change.row));
        beginInsertRows(QModelIndex(), at, at);
        break;
    }
    case LogHistory::Change::Kind::Reread:
    case LogHistory::Change::Kind::Rewritten:
        beginResetModel();
        break;
    }
}

void HistoryModel::changed(const LogHistory::Change& change)
{
    switch (change.kind) {
    case LogHistory::Change::Kind::Corrected:
        // The whole row is reported, since BMI and class change with a height or weight. The row
        // keeps its place, which depends on date and time.
        emit dataChanged(index(viewRow(change.row), 0), index(viewRow(change.row), ColumnCount - 1));
        break;
    case LogHistory::Change::Kind::Removed:
        // Must come between beginRemoveRows and endRemoveRows, because rowCount reads the size of
        // m_order and views may ask for it as soon as the end call is made.
        m_order.remove(change.row);
        endRemoveRows();
        break;
    case LogHistory::Change::Kind::Inserted:
        m_order.restore(change.row);
        endInsertRows();
        break;
    case LogHistory::Change::Kind::Reread:
    case LogHistory::Change::Kind::Rewritten:
        // Any row may have moved, so the order is built anew and views drop the indexes they held.
        m_order = HistoryOrder(m_history);
        endResetModel();
        break;
    }
}

LogHistory::Field HistoryModel::fieldOf(int column)
{
    // Any column but the height gives Weight, so callers must pass one of the two editable
    // columns.
    return column == HeightColumn ? LogHistory::Field::Height : LogHistory::Field::Weight;
}

QString HistoryModel::dateText(QByteArrayView date)
{
    // The log writes dates with underscores: 2026_03_04 becomes 2026/03/04.
    return QString::fromLatin1(date).replace(u'_', u'/');
}

