#include "HistoryModel.h"

#include "BmiClass.h"
#include "Hundredths.h"
#include "LegacyText.h"
#include "WeightTrend.h"

#include <QApplication>
#include <QPalette>

#include <QScopeGuard>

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

// A number's leading blanks, which the Add's check allows, are not part of it.
QByteArrayView trimmedNumber(QByteArrayView text)
{
    while (!text.isEmpty() && (text.front() == ' ' || (text.front() >= '\t' && text.front() <= '\r')))
        text = text.sliced(1);
    return text;
}

// The tenths of a stored number, read from its digits; none for other text.
std::optional<qint64> tenthsOf(QByteArrayView stored)
{
    // In units of a tenth, the "hundredths" of DecimalHundredths are tenths.
    return DecimalHundredths(trimmedNumber(stored), UnitFactor{1, 1});
}

QString tenthsText(qint64 tenths)
{
    const qint64 magnitude = tenths < 0 ? -tenths : tenths;
    // U+2212, the minus sign, as the summary writes it.
    return (tenths < 0 ? QStringLiteral("\u2212") : QString())
        + QStringLiteral("%1.%2").arg(magnitude / 10).arg(magnitude % 10);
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
        return HistoryModel::oneDecimal(r.weight);
    case HistoryModel::BmiColumn:
        return HistoryModel::oneDecimal(r.bmi);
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
        if (role == Qt::TextAlignmentRole || index.column() != DateColumn)
            return QVariant();
        // A row shows a few hundred characters of a line at most: laying out
        // a line of megabytes on every repaint would freeze the window.
        const QString text = DecodeLegacyTextStart(m_history.lineBytes(row), kShownLineChars);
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
    switch (index.column()) {
    case WeightColumn:
    case BmiColumn: {
        const QByteArrayView stored = index.column() == WeightColumn ? r->weight : r->bmi;
        if (role == Qt::EditRole)
            return QString::fromLatin1(stored);
        if (role == Qt::ToolTipRole)
            return storedTip(stored);
        break;
    }
    case TrendColumn:
        if (role == Qt::ToolTipRole)
            return QVariant();
        if (const std::optional<double> trend = trendOfRow(index.row(), *r))
            return tenthsText(qint64(std::round(*trend * 10)));
        return QString();
    case ChangeColumn:
        if (role == Qt::ToolTipRole)
            return QVariant();
        if (const std::optional<qint64> change = changeOfRow(index.row()))
            return signedTenths(*change);
        return QString();
    default:
        if (role == Qt::ToolTipRole)
            return QVariant();
        break;
    }
    return cellText(*r, index.column());
}

void HistoryModel::readTrend(bool whole) const
{
    // Down the table, newest first: the rows in sight need only the records
    // of the two years before them, found without looking at the rest of
    // the log. Each point carries its view row.
    constexpr int kReadDays = 2 * 365;
    QList<WeightPoint> points;
    QDate latest;
    QDate earliest;
    int rows = 0;
    bool cut = false;
    for (int view = 0; view < rowCount(); ++view) {
        const std::optional<LogHistory::Record> r = m_history.record(logRow(view));
        if (r) {
            if (!latest.isValid())
                latest = r->day;
            if (!whole && r->day.daysTo(latest) > kReadDays) {
                cut = true;
                break;
            }
            earliest = r->day;
            points.append({r->day, r->at, double(r->weightKg), 0, view});
        }
        rows = view + 1;
    }
    const WeightTrend trend(points);
    points = QList<WeightPoint>();
    m_trendByRow.fill(std::nanf(""), rows);
    const QList<double> trends = trend.trendsOfDays(0, trend.dayCount());
    for (qsizetype i = 0; i < trend.pointCount(); ++i)
        m_trendByRow[trend.rowAt(i)] = float(trends[trend.dayOfPoint(i)]);
    m_trendWhole = !cut;
    m_trendExactFrom = cut ? earliest.addDays(365) : QDate();
}

void HistoryModel::shareTrend(const WeightTrend* trend, QDate exactFrom)
{
    m_sharedTrend = trend;
    m_sharedExactFrom = exactFrom;
    if (trend && !exactFrom.isValid()) {
        // Read by then for rows the shared one does not reach: not needed again.
        m_trendByRow = QList<float>();
        m_trendWhole = false;
        m_trendExactFrom = QDate();
    }
}

std::optional<double> HistoryModel::trendOfRow(int viewRow, const LogHistory::Record& record) const
{
    const QDate day = record.day;
    if (m_sharedTrend && (!m_sharedExactFrom.isValid() || day >= m_sharedExactFrom)) {
        // A weight beyond any number is no point of the trend; the day's own
        // average otherwise, in the single precision this column has kept.
        if (!std::isfinite(record.weightKg))
            return std::nullopt;
        const std::optional<double> trend = m_sharedTrend->trendOn(day);
        return trend ? std::optional<double>(double(float(*trend))) : std::nullopt;
    }
    if (m_trendByRow.isEmpty() && !m_trendWhole)
        readTrend(false);
    const bool beyond = viewRow >= m_trendByRow.size() || (m_trendExactFrom.isValid() && day < m_trendExactFrom);
    if (beyond && !m_trendWhole)
        readTrend(true);
    if (viewRow >= m_trendByRow.size())
        return std::nullopt;
    const float trend = m_trendByRow[viewRow];
    return std::isnan(trend) ? std::nullopt : std::optional<double>(trend);
}

std::optional<qint64> HistoryModel::changeOfRow(int viewRow) const
{
    const std::optional<LogHistory::Record> r = record(viewRow);
    if (!r)
        return std::nullopt;
    const std::optional<qint64> now = tenthsOf(r->weight);
    // The record before in date and time is the next record down the table.
    for (int below = viewRow + 1; below < rowCount(); ++below) {
        const std::optional<LogHistory::Record> before = m_history.record(logRow(below));
        if (!before)
            continue;
        const std::optional<qint64> then = tenthsOf(before->weight);
        if (!now || !then)
            return std::nullopt;
        // As the two weights are shown, so that the column adds up for the eye.
        return *now - *then;
    }
    return std::nullopt;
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
    case TrendColumn:
        return QStringLiteral("移動平均（kg）");
    case ChangeColumn:
        return QStringLiteral("前回比（kg）");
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
    const auto named = qScopeGuard([this] { followSteps(QStringLiteral("修正")); });
    return m_history.correct(logRow(viewRow), field, text);
}

void HistoryModel::remove(int viewRow)
{
    const auto named = qScopeGuard([this] { followSteps(QStringLiteral("削除")); });
    m_history.remove(logRow(viewRow));
}

LogHistory::PutResult HistoryModel::put(const QList<NewRecord>& records, float fallbackHeightCm, PutKind kind)
{
    const auto named = qScopeGuard([this, kind] {
        followSteps(kind == PutKind::MissedDay ? QStringLiteral("追加") : QStringLiteral("取り込み"));
    });
    return m_history.put(records, fallbackHeightCm);
}

int HistoryModel::undo()
{
    const auto named = qScopeGuard([this] { followSteps(QString()); });
    return shownRow(m_history.undo().row);
}

int HistoryModel::redo()
{
    const auto named = qScopeGuard([this] { followSteps(QString()); });
    return shownRow(m_history.redo().row);
}

int HistoryModel::shownRow(qsizetype logRow) const
{
    // A row removed again leaves the one now in its place, or the last.
    if (m_order.size() == 0)
        return 0;
    return viewRow(std::min<qsizetype>(logRow, m_order.size() - 1));
}

QString HistoryModel::undoName() const
{
    // Names out of step with the log's list name nothing rather than the wrong change.
    return m_undoNames.isEmpty() || m_undoNames.size() != m_history.undoCount() ? QString() : m_undoNames.last();
}

QString HistoryModel::redoName() const
{
    return m_redoNames.isEmpty() || m_redoNames.size() != m_history.redoCount() ? QString() : m_redoNames.last();
}

void HistoryModel::followSteps(const QString& name)
{
    // A change adds one to the log's list and empties the other; taking one
    // back moves it from the first list to the second, making it again moves
    // it back; a refused one changes neither, a log read again empties both.
    const qsizetype undos = m_history.undoCount();
    const qsizetype redos = m_history.redoCount();
    if (!name.isEmpty() && undos > m_undoNames.size()) {
        m_undoNames << name;
    } else {
        while (m_undoNames.size() > undos && m_redoNames.size() < redos)
            m_redoNames << m_undoNames.takeLast();
        while (m_redoNames.size() > redos && m_undoNames.size() < undos)
            m_undoNames << m_redoNames.takeLast();
    }
    m_undoNames.resize(std::min(m_undoNames.size(), undos));
    m_redoNames.resize(std::min(m_redoNames.size(), redos));
    emit stepsChanged();
}

void HistoryModel::aboutToChange(const LogHistory::Change& change)
{
    // The record read last points into bytes that are about to change.
    m_cachedRow = -1;
    m_cachedRecord.reset();
    m_trendByRow.clear();
    m_trendWhole = false;
    m_trendExactFrom = QDate();
    m_sharedTrend = nullptr; // of the log as it was
    switch (change.kind) {
    case LogHistory::Change::Kind::Corrected:
        break;
    case LogHistory::Change::Kind::Removed:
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
        emit dataChanged(index(viewRow(change.row), 0), index(viewRow(change.row), ColumnCount - 1));
        break;
    case LogHistory::Change::Kind::Removed:
        m_order.remove(change.row);
        endRemoveRows();
        break;
    case LogHistory::Change::Kind::Inserted:
        m_order.restore(change.row);
        endInsertRows();
        break;
    case LogHistory::Change::Kind::Reread:
    case LogHistory::Change::Kind::Rewritten:
        m_order = HistoryOrder(m_history);
        endResetModel();
        break;
    }
    trendColumnsChanged();
}

void HistoryModel::trendColumnsChanged()
{
    if (rowCount() > 0)
        emit dataChanged(index(0, TrendColumn), index(rowCount() - 1, ChangeColumn), {Qt::DisplayRole});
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

QString HistoryModel::questionDateText(QDate day)
{
    // Written out rather than asked of QLocale, whose short Japanese day
    // names depend on the CLDR data of the Qt installed.
    static constexpr char16_t kWeekdays[] = u"月火水木金土日";
    return QStringLiteral("%1年%2月%3日（%4）")
        .arg(day.year())
        .arg(day.month())
        .arg(day.day())
        .arg(QChar(kWeekdays[day.dayOfWeek() - 1]));
}


QString HistoryModel::oneDecimal(QByteArrayView stored)
{
    if (const std::optional<qint64> tenths = tenthsOf(stored))
        return tenthsText(*tenths);
    return QString::fromLatin1(stored);
}

QString HistoryModel::signedTenths(qint64 tenths)
{
    if (tenths == 0)
        return QStringLiteral("±0.0");
    return (tenths > 0 ? QStringLiteral("+") : QString()) + tenthsText(tenths);
}

QString HistoryModel::storedTip(QByteArrayView stored)
{
    return QStringLiteral("記録ファイルの値：%1").arg(QString::fromLatin1(trimmedNumber(stored)));
}
