#include "JsonImport.h"

#include "CivilDate.h"
#include "ImportDate.h"
#include "ImportError.h"
#include "ImportOptions.h"
#include "ImportPlan.h"
#include "SourceFile.h"
#include "TableColumns.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

using Reason = ImportPlan::Reason;

// Where a list's elements start: the line of each, for the preview. The
// list is the root itself when member is empty, else the root object's
// member of that name (its first, as a JSON reader keeps the last of twins:
// such a file is not an export). Empty when the bytes do not tell.
QList<quint32> elementLines(QByteArrayView text, const QByteArray& member)
{
    QList<quint32> lines;
    quint32 line = 1;
    int depth = 0;
    int listDepth = member.isEmpty() ? 1 : -1; // the depth of the list's elements, -1 until it opens
    bool inString = false;
    bool escaped = false;
    bool expectValue = false; // in the list, after its '[' or a ','
    bool expectKey = false;   // in the root object, after its '{' or a ','
    qsizetype stringStart = 0;
    QByteArrayView key;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n')
            ++line;
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"') {
                inString = false;
                if (depth == 1 && listDepth < 0 && expectKey) {
                    key = text.sliced(stringStart, i - stringStart);
                    expectKey = false;
                }
            }
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        if (depth == listDepth && expectValue && c != ']') {
            lines.append(line);
            expectValue = false;
        }
        switch (c) {
        case '"':
            inString = true;
            stringStart = i + 1;
            break;
        case '[':
        case '{':
            ++depth;
            if (depth == 1 && c == '{')
                expectKey = true;
            if (depth == listDepth && c == '[')
                expectValue = true;
            else if (depth == 2 && listDepth < 0 && c == '[' && key == member) {
                listDepth = 2;
                expectValue = true;
            }
            break;
        case ']':
        case '}':
            if (depth == listDepth)
                return lines;
            --depth;
            break;
        case ',':
            if (depth == listDepth)
                expectValue = true;
            else if (depth == 1)
                expectKey = true;
            break;
        default:
            break;
        }
    }
    return lines;
}

// A value as the text a table's cell would hold; none for a value that is no text or number.
std::optional<QByteArray> textOf(const QJsonValue& value)
{
    if (value.isString())
        return value.toString().toUtf8();
    if (value.isDouble()) {
        const double v = value.toDouble();
        // Whole numbers (a timestamp) without an exponent; others as the shortest text that reads back.
        if (std::abs(v) < 9e18 && v == std::trunc(v))
            return QByteArray::number(qint64(v));
        return QByteArray::number(v, 'g', 15);
    }
    return std::nullopt;
}

// A value that did not read, as the preview names it.
QString shown(const QJsonValue& value)
{
    if (const std::optional<QByteArray> text = textOf(value))
        return QString::fromUtf8(*text);
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isNull())
        return QStringLiteral("null");
    return value.isArray() ? QStringLiteral("[…]") : QStringLiteral("{…}");
}

void setDate(ImportRow& row, const ImportDate& date)
{
    row.year = date.year;
    row.first = date.first;
    row.second = date.second;
    row.orderOpen = date.orderOpen;
    row.secondOfDay = date.secondOfDay;
    row.day = date.day;
}

// A count since 1970 in UTC, put on the zone's clock: seconds, milliseconds,
// microseconds or nanoseconds, told by its size (all of them name a day
// after 1973).
std::optional<ImportDate> fromEpoch(QByteArrayView digits, const QTimeZone& zone)
{
    bool ok = false;
    qint64 count = digits.toLongLong(&ok);
    if (!ok || count <= 0)
        return std::nullopt;
    while (count >= 100'000'000'000'000)
        count /= 1000; // nanoseconds and microseconds to milliseconds
    if (count < 100'000'000'000)
        count *= 1000;
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(count, QTimeZone::utc()).toTimeZone(zone);
    const QDate day = at.date();
    if (!day.isValid() || day.year() < 1900 || day.year() > 9999)
        return std::nullopt;
    ImportDate date;
    date.year = qint16(day.year());
    date.first = quint8(day.month());
    date.second = quint8(day.day());
    date.secondOfDay = at.time().msecsSinceStartOfDay() / 1000;
    date.day = qint32(day.toJulianDay());
    return date;
}

bool allDigits(QByteArrayView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Fitbit's 01/31/24, month first with a year of two digits, as 01/31/2024:
// that account export writes no other order.
std::optional<ImportDate> fitbitDate(QByteArrayView text)
{
    if (text.size() != 8 || text[2] != '/' || text[5] != '/' || !allDigits(text.first(2))
        || !allDigits(text.sliced(3, 2)) || !allDigits(text.sliced(6)))
        return std::nullopt;
    const int month = text.first(2).toInt();
    const int dayOfMonth = text.sliced(3, 2).toInt();
    const int year = 2000 + text.sliced(6).toInt();
    const qint64 julian = CivilDate::julianDay(year, month, dayOfMonth);
    if (julian == 0)
        return std::nullopt;
    ImportDate date;
    date.year = qint16(year);
    date.first = quint8(month);
    date.second = quint8(dayOfMonth);
    date.day = qint32(julian);
    return date;
}

// The keys of an object as the columns of a table's header, found once for each set of keys.
class Columns
{
public:
    const TableColumns& of(const QStringList& keys)
    {
        auto found = m_found.find(keys);
        if (found == m_found.end())
            found = m_found.insert(keys, TableColumns::find(keys));
        return *found;
    }

private:
    QHash<QStringList, TableColumns> m_found;
};

class Reader
{
public:
    Reader(ImportPlan& plan, const ImportOptions& options)
        : m_plan(plan)
        , m_options(options)
    {
    }

    // Whether object holds a date or a weight, the marks of a list of records.
    bool isRecord(const QJsonObject& object)
    {
        if (isGoogleFitPoint(object))
            return true;
        const QStringList keys = object.keys();
        const TableColumns& columns = m_columns.of(keys);
        return columns.date >= 0 || columns.weight >= 0;
    }

    void read(const QJsonObject& object, quint32 line);

private:
    // A point of Google Fit's Takeout: {"startTimeNanos": ..., "dataTypeName": "com.google.weight", "fitValue": [{"value": {"fpVal": 70.2}}]}.
    static bool isGoogleFitPoint(const QJsonObject& object)
    {
        return object.contains(QLatin1StringView("startTimeNanos")) && object.contains(QLatin1StringView("fitValue"));
    }
    void readGoogleFit(const QJsonObject& object, ImportRow& row);
    // The date of value, with the time of day from time where it gives none.
    std::optional<ImportDate> dateOf(const QByteArray& value, const QJsonValue& time) const;

    ImportPlan& m_plan;
    const ImportOptions& m_options;
    Columns m_columns;
};

std::optional<ImportDate> Reader::dateOf(const QByteArray& value, const QJsonValue& time) const
{
    // A scale's compact 202401310710 before a count of seconds.
    std::optional<ImportDate> date = ImportDate::read(value, m_options.zone);
    if (!date)
        date = allDigits(value) ? fromEpoch(value, m_options.zone) : fitbitDate(value);
    if (!date || date->secondOfDay >= 0)
        return date;
    if (const std::optional<QByteArray> clock = textOf(time); clock && !clock->isEmpty()) {
        // With the date, so that a time in UTC moves the day as it should.
        if (const std::optional<ImportDate> both = ImportDate::read(value + ' ' + *clock, m_options.zone))
            return both;
        if (const std::optional<int> seconds = ImportDate::readTime(*clock))
            date->secondOfDay = *seconds;
    }
    return date;
}

void Reader::readGoogleFit(const QJsonObject& object, ImportRow& row)
{
    // Google Fit keeps every kind of data point in files of the same shape.
    if (object.value(QLatin1StringView("dataTypeName")).toString() != QLatin1StringView("com.google.weight"))
        return;
    const QJsonValue nanos = object.value(QLatin1StringView("startTimeNanos"));
    const std::optional<QByteArray> text = textOf(nanos);
    const std::optional<ImportDate> date = text && allDigits(*text) ? fromEpoch(*text, m_options.zone) : std::nullopt;
    if (!date) {
        m_plan.addRefused(row, Reason::DateUnreadable, shown(nanos));
        return;
    }
    setDate(row, *date);
    const QJsonValue value = object.value(QLatin1StringView("fitValue"))[0][QLatin1StringView("value")][QLatin1StringView("fpVal")];
    const std::optional<QByteArray> weight = textOf(value);
    const std::optional<qint64> kg = weight ? DecimalHundredths(*weight) : std::nullopt;
    if (!kg) {
        m_plan.addRefused(row, value.isUndefined() ? Reason::NoWeight : Reason::WeightUnreadable, shown(value));
        return;
    }
    m_plan.addWeighed(row, *kg, *weight);
}

void Reader::read(const QJsonObject& object, quint32 line)
{
    ImportRow row;
    row.line = line;
    if (isGoogleFitPoint(object)) {
        readGoogleFit(object, row);
        return;
    }
    const QStringList keys = object.keys();
    const TableColumns& columns = m_columns.of(keys);
    const auto valueOf = [&](int column) { return column >= 0 ? object.value(keys[column]) : QJsonValue(QJsonValue::Undefined); };
    const QJsonValue weight = valueOf(columns.weight);
    // Steps, BMI or fat of a day: a record of something else.
    if (weight.isUndefined() || weight.isNull())
        return;
    const QJsonValue dateValue = valueOf(columns.date);
    const std::optional<QByteArray> dateText = textOf(dateValue);
    if (!dateText || dateText->isEmpty()) {
        m_plan.addRefused(row, dateValue.isUndefined() || dateText ? Reason::NoDate : Reason::DateUnreadable,
                          dateText ? QString() : shown(dateValue));
        return;
    }
    const std::optional<ImportDate> date = dateOf(*dateText, valueOf(columns.time));
    if (!date) {
        m_plan.addRefused(row, Reason::DateUnreadable, QString::fromUtf8(*dateText));
        return;
    }
    setDate(row, *date);
    UnitFactor unit = columns.weightUnit;
    for (const char* name : {"unit", "units", "weightUnit"}) {
        const QJsonValue named = object.value(QLatin1StringView(name));
        if (named.isUndefined())
            continue;
        const std::optional<UnitFactor> factor = TableColumns::weightUnitNamed(named.toString().toUtf8());
        if (!factor) {
            m_plan.addRefused(row, Reason::UnitUnknown, shown(named));
            return;
        }
        unit = *factor;
        break;
    }
    const QJsonValue heightValue = valueOf(columns.height);
    if (const std::optional<QByteArray> height = textOf(heightValue); height && !height->isEmpty()) {
        const std::optional<qint64> cm = DecimalHundredths(*height, columns.heightUnit);
        if (!cm || *cm <= 0) {
            m_plan.addRefused(row, Reason::HeightUnreadable, QString::fromUtf8(*height));
            return;
        }
        row.height = quint16(*cm <= ImportRow::kMostHeight ? *cm : 0);
    }
    const std::optional<QByteArray> text = textOf(weight);
    const QByteArray number = text ? text->trimmed() : QByteArray();
    const std::optional<qint64> kg = text ? DecimalHundredths(number, unit) : std::nullopt;
    if (!kg) {
        m_plan.addRefused(row, text && number.isEmpty() ? Reason::NoWeight : Reason::WeightUnreadable, shown(weight));
        return;
    }
    row.pounds = unit == kPoundInKg;
    m_plan.addWeighed(row, *kg, number, unit);
}

// The line in text at offset, from 1.
qint64 lineAt(QByteArrayView text, qsizetype offset)
{
    const QByteArrayView before = text.first(std::clamp<qsizetype>(offset, 0, text.size()));
    return std::count(before.begin(), before.end(), '\n') + 1;
}

} // namespace

void JsonImport::read(SourceFile& file, ImportPlan& plan, const ImportOptions& options)
{
    if (file.size() > ImportError::kMostJsonBytes)
        throw ImportError::jsonTooLarge(file.path(), file.size());
    const QByteArray bytes = file.head(file.size());
    file.progress(bytes.size() / 2);
    read(bytes, file.path(), plan, options);
}

void JsonImport::read(QByteArrayView bytes, const QString& path, ImportPlan& plan, const ImportOptions& options)
{
    if (bytes.size() > ImportError::kMostJsonBytes)
        throw ImportError::jsonTooLarge(path, bytes.size());
    const QByteArrayView text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError)
        throw ImportError::jsonBroken(path, lineAt(text, error.offset));
    Reader reader(plan, options);
    const auto isList = [&](const QJsonArray& list) {
        return std::any_of(list.begin(), list.end(), [&](const QJsonValue& v) { return v.isObject() && reader.isRecord(v.toObject()); });
    };
    QJsonArray list;
    QByteArray member;
    if (document.isArray()) {
        list = document.array();
        // An empty list is a month without records.
        if (!list.isEmpty() && !isList(list))
            throw ImportError::notJsonRecords(path, ImportError::JsonHolds::List);
    } else if (document.isObject()) {
        const QJsonObject root = document.object();
        for (auto it = root.begin(); it != root.end() && member.isEmpty(); ++it) {
            if (it->isArray() && isList(it->toArray())) {
                list = it->toArray();
                member = it.key().toUtf8();
            }
        }
        if (member.isEmpty())
            throw ImportError::notJsonRecords(path, ImportError::JsonHolds::Object);
    } else {
        throw ImportError::notJsonRecords(path, ImportError::JsonHolds::Value);
    }
    QList<quint32> lines = elementLines(text, member);
    // Were the lines not found as the reader found the elements, the preview
    // numbers the elements instead.
    const bool lined = lines.size() == list.size();
    plan.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].isObject())
            reader.read(list[i].toObject(), lined ? lines[i] : quint32(i + 1));
    }
}
