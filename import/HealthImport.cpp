/*
 * Streams a HealthData XML document and turns its weight and height records into entries of an
 * ImportPlan. Each record is judged by its attributes alone; a weight goes in as a weighed or a
 * refused row, a height only if date, unit and value all read. The checks on a weight run in the
 * order date, unit, value, so a refused row carries the first reason found. A broken or oversized
 * document is reported by an exception after the loop, when rows may already be in the plan.
 */
#include "HealthImport.h"

#include "ImportDate.h"
#include "ImportError.h"
#include "ImportOptions.h"
#include "ImportPlan.h"
#include "TableColumns.h"
#include "XmlTokenBound.h"

#include <QIODevice>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

using Reason = ImportPlan::Reason;

// How often progress is told, in tokens of the stream.
constexpr int kTokensBetweenProgress = 1 << 14;

// A value as the readers of dates and numbers take it; anything not ASCII makes it unreadable.
QByteArray ascii(QStringView text)
{
    return text.toLatin1();
}

// A value that did not read, by as much of its start as the preview shows.
QString detail(QStringView text)
{
    // first() needs a length within the text, hence the smaller of the two.
    return text.first(std::min<qsizetype>(text.size(), 64)).toString();
}

} // namespace

void HealthImport::read(QIODevice& xml, const std::function<void()>& progress, const QString& file, ImportPlan& plan,
                        const ImportOptions& options, qsizetype mostPiece)
{
    // A record's note of hundreds of megabytes is not held whole: it is cut, unread.
    XmlTokenBound bounded(xml, mostPiece);
    QXmlStreamReader reader(&bounded);
    bool root = false;
    int tokens = 0;
    const QLatin1StringView record("Record");
    const QLatin1StringView bodyMass("HKQuantityTypeIdentifierBodyMass");
    const QLatin1StringView height("HKQuantityTypeIdentifierHeight");
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (++tokens == kTokensBetweenProgress) {
            tokens = 0;
            progress();
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        // The first element must be the root; afterwards only Record elements matter, at whatever
        // depth.
        if (!root) {
            if (reader.name() != QLatin1StringView("HealthData"))
                throw ImportError::notHealthExport(file, reader.name().toString());
            root = true;
            continue;
        }
        if (reader.name() != record)
            continue;
        // The views below point into these attributes, so they are used up within this pass of the
        // loop.
        const QXmlStreamAttributes attributes = reader.attributes();
        const QStringView type = attributes.value(QLatin1StringView("type"));
        const bool isWeight = type == bodyMass;
        if (!isWeight && type != height)
            continue;
        const QStringView unitText = attributes.value(QLatin1StringView("unit"));
        const QStringView valueText = attributes.value(QLatin1StringView("value"));
        const QStringView startText = attributes.value(QLatin1StringView("startDate"));
        const QByteArray unit = ascii(unitText);
        const QByteArray value = ascii(valueText);
        const QByteArray start = ascii(startText);
        const std::optional<ImportDate> date = ImportDate::read(start, options.zone);
        if (!isWeight) {
            const auto factor = TableColumns::heightUnitNamed(unit);
            const auto cm = factor ? DecimalHundredths(value, *factor) : std::nullopt;
            // A closed order means first is the month and second the day. A height that does not
            // read is dropped without a refused row, as it is no weigh-in.
            if (date && !date->orderOpen && cm)
                plan.addHeight(QDate(date->year, date->first, date->second), *cm);
            continue;
        }
        ImportRow row;
        row.line = quint32(bounded.sourceLine(reader.lineNumber()));
        if (!date || date->orderOpen) {
            plan.addRefused(row, start.isEmpty() ? Reason::NoDate : Reason::DateUnreadable, detail(startText));
            continue;
        }
        // Filled in before the unit and weight are checked, so a row refused for those still
        // carries its date.
        row.year = date->year;
        row.first = date->first;
        row.second = date->second;
        row.secondOfDay = date->secondOfDay;
        row.day = date->day;
        const auto factor = TableColumns::weightUnitNamed(unit);
        if (!factor) {
            plan.addRefused(row, Reason::UnitUnknown, detail(unitText));
            continue;
        }
        const std::optional<qint64> kg = DecimalHundredths(value, *factor);
        if (!kg) {
            plan.addRefused(row, value.isEmpty() ? Reason::NoWeight : Reason::WeightUnreadable, detail(valueText));
            continue;
        }
        row.pounds = *factor == kPoundInKg;
        plan.addWeighed(row, *kg, value, *factor);
    }
    // Asked first, since a stream stopped at the limit may also look like broken XML to the
    // reader.
    if (bounded.tooLarge())
        throw ImportError::xmlTooLarge(file, bounded.tooLargeLine());
    if (reader.hasError())
        throw ImportError::xmlBroken(file, bounded.sourceLine(reader.lineNumber()));
    if (!root)
        throw ImportError::notHealthExport(file, QString());
}
