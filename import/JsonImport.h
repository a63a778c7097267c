#pragma once

#include <QByteArrayView>
#include <QString>

class ImportPlan;
class SourceFile;
struct ImportOptions;

// A JSON list of records, as a fitness band's account export writes one file
// a month (Fitbit's weight-2024-01-01.json: [{"logId":..., "weight":154.8,
// "bmi":..., "date":"01/31/24", "time":"07:10:00", "source":"Aria"}]), or the
// same list under a member of one object ({"weight": [...]}, Google Fit's
// {"Data Points": [...]}). An object of the list is a row when it holds a
// weight; its keys are named as a table's columns are (date, time,
// timestamp, weight, weight_kg, height, see TableColumns), and a "unit" key
// or the user's choice tells pounds from kilograms. An object with a date and
// no weight (steps, BMI) is a record of something else and passed over.
// Dates are texts as ImportDate reads them, Fitbit's 01/31/24, or numbers of
// seconds, milliseconds or nanoseconds since 1970 in UTC. Such exports are
// small: a file above ImportError::kMostJsonBytes is refused unread.
class JsonImport
{
public:
    // Throws ImportError::jsonTooLarge(), jsonBroken() or notJsonRecords().
    static void read(SourceFile& file, ImportPlan& plan, const ImportOptions& options);
    // The same for a file's bytes in memory: the reader's own part, which the
    // fuzz target drives.
    static void read(QByteArrayView bytes, const QString& path, ImportPlan& plan, const ImportOptions& options);
};
