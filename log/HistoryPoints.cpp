#include "HistoryPoints.h"

#include "NumberCheck.h"
#include "StoredHeight.h"

#include <cstring>

namespace {

// The digits of text[from, from + count), -1 when one is not a digit.
int digitsAt(QByteArrayView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

enum class Plain { Point, NoRecord, Unsure };

// A line in the exact form the program writes, read without making a text of
// any field: a log of years opens with its chart at once. Whatever it is unsure
// of goes to the reader's own parse, so both always agree.
Plain readPlain(QByteArrayView line, qsizetype row, WeightPoint& point)
{
    if (!line.startsWith(','))
        return Plain::Unsure;
    QByteArrayView fields[7];
    qsizetype start = 0;
    for (int i = 0; i < 6; ++i) {
        const void* comma = std::memchr(line.data() + start, ',', size_t(line.size() - start));
        // Fewer than seven fields: the reader's parse would refuse it too,
        // and a long line is looked through once.
        if (!comma)
            return Plain::NoRecord;
        const qsizetype at = static_cast<const char*>(comma) - line.data();
        fields[i] = line.sliced(start, at - start);
        start = at + 1;
    }
    fields[6] = line.sliced(start);
    if (!fields[0].isEmpty() || fields[1].isEmpty() || fields[6].contains(','))
        return Plain::Unsure;
    for (const char c : fields[1]) {
        if (c < '0' || c > '9')
            return Plain::Unsure;
    }
    const QByteArrayView date = fields[2];
    const QByteArrayView time = fields[3];
    if (date.size() != 10 || date[4] != '_' || date[7] != '_' || time.size() != 5 || time[2] != ':')
        return Plain::Unsure;
    const int year = digitsAt(date, 0, 4);
    const int month = digitsAt(date, 5, 2);
    const int day = digitsAt(date, 8, 2);
    const int hour = digitsAt(time, 0, 2);
    const int minute = digitsAt(time, 3, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0)
        return Plain::Unsure;
    const std::optional<double> weight = ReadPlainNumber(fields[5]);
    if (!weight)
        return Plain::Unsure;
    point.date = QDate(year, month, day);
    point.time = QTime(hour, minute);
    const float weightKg = ToSingle(*weight);
    if (!point.date.isValid() || !point.time.isValid() || !(weightKg > 0))
        return Plain::NoRecord;
    point.weightKg = weightKg;
    point.heightCm = StoredHeightCm(fields[4]);
    point.row = row;
    return Plain::Point;
}

std::optional<WeightPoint> pointOf(const LogHistory& history, qsizetype row)
{
    WeightPoint point;
    switch (readPlain(history.lineBytes(row), row, point)) {
    case Plain::Point:
        return point;
    case Plain::NoRecord:
        return std::nullopt;
    case Plain::Unsure:
        break;
    }
    if (const std::optional<LogHistory::Record> r = history.record(row))
        return WeightPoint{r->day, r->at, double(r->weightKg), StoredHeightCm(r->height), row};
    return std::nullopt;
}

} // namespace

QList<WeightPoint> HistoryPoints(const LogHistory& history, qsizetype from)
{
    QList<WeightPoint> points;
    points.reserve(history.rowCount() - from);
    for (qsizetype row = from; row < history.rowCount(); ++row) {
        if (const std::optional<WeightPoint> point = pointOf(history, row))
            points.append(*point);
    }
    return points;
}

WeightTrend HistoryTrend(const LogHistory& history, qsizetype from)
{
    // Point by point into the trend's own small form: a list of the points
    // as values first would take more than the log itself for a moment.
    WeightTrend::Builder builder(history.rowCount() - from);
    for (qsizetype row = from; row < history.rowCount(); ++row) {
        if (const std::optional<WeightPoint> point = pointOf(history, row))
            builder.add(*point);
    }
    return builder.take();
}

qsizetype RecentRowsStart(const LogHistory& history, int days, bool inDateOrder)
{
    QDate latest;
    qsizetype start = 0;
    for (qsizetype row = history.rowCount() - 1; row >= 0 && start == 0; --row) {
        const std::optional<WeightPoint> point = pointOf(history, row);
        if (!point)
            continue;
        if (!latest.isValid() || point->date > latest)
            latest = point->date;
        else if (point->date.daysTo(latest) > days)
            start = row + 1;
    }
    if (start == 0 || inDateOrder)
        return start;
    // A log out of date order can hold later records before that tail, or
    // records of those days: then it is read whole. Only the date field of
    // each line is looked at, as the program writes it; a line that may be
    // one of those records is read in full.
    const QDate from = latest.addDays(-days);
    const QByteArray fromText = from.toString(u"yyyy_MM_dd").toLatin1();
    for (qsizetype row = 0; row < start; ++row) {
        const QByteArrayView line = history.lineBytes(row);
        const char* first = static_cast<const char*>(std::memchr(line.data(), ',', size_t(line.size())));
        const char* second = first ? static_cast<const char*>(std::memchr(first + 1, ',', size_t(line.end() - first - 1)))
                                   : nullptr;
        const bool plain = second && line.end() - second > 11 && second[5] == '_' && second[8] == '_' && second[11] == ',';
        if (plain && std::memcmp(second + 1, fromText.constData(), 10) < 0)
            continue;
        const std::optional<WeightPoint> point = pointOf(history, row);
        if (point && point->date >= from)
            return 0;
    }
    return start;
}
