/*
 * Streams a health export's XML once and hands its body weights and heights to the plan, without
 * building a document tree. The root element is checked first; after that each Record start tag is
 * judged by its attributes alone, wherever it is nested. A weight that cannot be read goes into
 * the plan as a refused row with its reason, while such a height is dropped silently. Broken XML
 * or another root ends the import with an ImportError, and nothing here takes back rows added
 * before that.
 */
#include "HealthImport.h"

#include "ImportDate.h"
#include "ImportError.h"
#include "ImportOptions.h"
#include "ImportPlan.h"
#include "TableColumns.h"

#include <QIODevice>
#include <QXmlStreamReader>

namespace {

using Reason = ImportPlan::Reason;

// How often progress is told, in tokens of the stream.
constexpr int kTokensBetweenProgress = 1 << 14;

QByteArray ascii(QStringView text)
{
    return text.toLatin1();
}

} // namespace

void HealthImport::read(QIODevice& xml, const std::function<void()>& progress, const QString& file, ImportPlan& plan,
                        const ImportOptions& options)
{
    QXmlStreamReader reader(&xml);
    bool root = false;
    int tokens = 0;
    const QLatin1StringView record("Record");
    const QLatin1StringView bodyMass("HKQuantityTypeIdentifierBodyMass");
    const QLatin1StringView height("HKQuantityTypeIdentifierHeight");
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // Counted ahead of every continue, so long stretches of other elements report too; a file
        // of fewer than 16384 tokens never calls progress.
        if (++tokens == kTokensBetweenProgress) {
            tokens = 0;
            progress();
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (!root) {
            if (reader.name() != QLatin1StringView("HealthData"))
                throw ImportError::notHealthExport(file);
            root = true;
            continue;
        }
        if (reader.name() != record)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const QStringView type = attributes.value(QLatin1StringView("type"));
        const bool isWeight = type == bodyMass;
        if (!isWeight && type != height)
            continue;
        const QByteArray unit = ascii(attributes.value(QLatin1StringView("unit")));
        const QByteArray value = ascii(attributes.value(QLatin1StringView("value")));
        const QByteArray start = ascii(attributes.value(QLatin1StringView("startDate")));
        const std::optional<ImportDate> date = ImportDate::read(start, options.zone);
        if (!isWeight) {
            const auto factor = TableColumns::heightUnitNamed(unit);
            const auto cm = factor ? DecimalHundredths(value, *factor) : std::nullopt;
            if (date && !date->orderOpen && cm)
                plan.addHeight(QDate(date->year, date->first, date->second), *cm);
            continue;
        }
        ImportRow row;
        row.line = quint32(reader.lineNumber());
        // The date is settled first, so rows refused below for their unit or weight already carry
        // their day.
        if (!date || date->orderOpen) {
            plan.addRefused(row, start.isEmpty() ? Reason::NoDate : Reason::DateUnreadable, QString::fromLatin1(start));
            continue;
        }
        row.year = date->year;
        row.first = date->first;
        row.second = date->second;
        row.secondOfDay = date->secondOfDay;
        row.day = date->day;
        const auto factor = TableColumns::weightUnitNamed(unit);
        if (!factor) {
            plan.addRefused(row, Reason::UnitUnknown, QString::fromLatin1(unit));
            continue;
        }
        // In hundredths of a kilogram: 70.5 in kilograms gives 7050.
        const std::optional<qint64> kg = DecimalHundredths(value, *factor);
        if (!kg) {
            plan.addRefused(row, value.isEmpty() ? Reason::NoWeight : Reason::WeightUnreadable, QString::fromLatin1(value));
            continue;
        }
        plan.addWeighed(row, *kg, value, *factor);
    }
    // An error also makes atEnd() true, so broken and complete files leave the loop alike. Asked
    // before root, so that XML broken ahead of its first element is reported as broken.
    if (reader.hasError())
        throw ImportError::xmlBroken(file, reader.lineNumber());
    if (!root)
        throw ImportError::notHealthExport(file);
}
