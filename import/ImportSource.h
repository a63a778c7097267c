#pragma once

#include "ImportOptions.h"
#include "ImportPlan.h"

#include <QString>

#include <optional>

// Reads a file of records from elsewhere into an ImportPlan, telling its kind
// by its content, never by its name:
//   - a ZIP file: Apple Health's export.zip (its export.xml, see ZipEntryDevice);
//   - XML: Apple Health's export.xml (HealthImport);
//   - JSON: a list of records, a fitness band's export (JsonImport);
//   - lines that are records of this program: another log (LogImport);
//   - anything else that is text: a CSV or TSV table with a header (TableImport).
// The file is read once, as a stream, however large; nothing is written and
// nothing is kept open afterwards. May be run on a worker thread (it touches
// no window): options.progress is then called on that thread.
class ImportSource
{
public:
    // The plan, finished (see ImportPlan for what a window does next), or none
    // when options.cancel was set meanwhile. A file that cannot be read as a
    // whole throws ImportError: empty, binary, UTF-16 or UTF-32, a table
    // without a date or a weight column, XML that is not the export or is
    // broken, JSON that is no list of records, is broken or is too large, a
    // ZIP without export.xml or with a zip bomb in it, a file removed or
    // changed while it was read. A file that cannot be opened or read throws FileError.
    static std::optional<ImportPlan> read(const QString& path, const ImportOptions& options);

    // The kind of file head (its first bytes) begins; throws the ImportError
    // of a file that is none. whole says that head is all of the file.
    static ImportPlan::Source sourceOf(QByteArrayView head, bool whole, const QString& path);
};
