#include "LogImport.h"

#include "ImportPlan.h"
#include "LegacyText.h"
#include "LogHistory.h"
#include "SourceFile.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kFirstYear = 1900;

bool isBlank(QByteArrayView line)
{
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

} // namespace

void LogImport::read(SourceFile& file, ImportPlan& plan, const ImportOptions&)
{
    file.forEachLine([&](QByteArrayView line, quint32 number, bool cut) {
        ImportRow row;
        row.line = number;
        if (cut) {
            plan.addRefused(row, ImportPlan::Reason::LineTooLong);
            return true;
        }
        if (isBlank(line))
            return true;
        const std::optional<LogHistory::Record> record = LogHistory::parseRecord(line);
        if (!record) {
            plan.addRefused(row, ImportPlan::Reason::NotARecord, DecodeShownText(line));
            return true;
        }
        // The log's own reader takes any year; no scale weighed before 1900,
        // as no other file's reader takes such a date either.
        if (record->day.year() < kFirstYear) {
            plan.addRefused(row, ImportPlan::Reason::DateUnreadable, DecodeShownText(record->date));
            return true;
        }
        row.year = qint16(record->day.year());
        row.first = quint8(record->day.month());
        row.second = quint8(record->day.day());
        row.day = qint32(record->day.toJulianDay());
        row.secondOfDay = record->at.msecsSinceStartOfDay() / 1000;
        // A height beyond any body's is taken as none, and the log's rule gives one.
        const qint64 height = record->heightHundredths();
        row.height = quint16(height <= ImportRow::kMostHeight ? height : 0);
        plan.addWeighed(row, record->weightHundredths(), record->weight);
        return true;
    });
}
