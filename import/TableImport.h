#pragma once

#include <QByteArrayView>

class ImportPlan;
class SourceFile;
struct ImportOptions;

// A CSV or TSV file with a header row, as spreadsheets, scale services and
// apps (openScale among them) export them.
// - Lines end with LF, CR LF, or CR alone (an old Mac export; see SourceFile).
//   A blank line, one of separators only, or one that begins with # is no row.
// - The header is the first of the first ten such lines of the file's first
//   64 KiB that names a date and a weight column (TableColumns), else the first
//   whose names and the rows below it tell them (the date column every value
//   of which is a date, the weight by its name's fragments and its values):
//   titles ("Body", "Weight") and metadata ("Exported,2024-02-01") above it are
//   passed over. The plan's TableLayout says which line it was and the columns.
//   With ImportOptions::mapping the columns are the user's.
// - The separator is a tab, a semicolon or a comma, whichever makes that header
//   (an Excel "sep=;" line says it outright).
// - Fields may be quoted, with "" for a quote inside; a quoted field may hold
//   line breaks, up to 64 lines or 64 KiB: past that its row is refused and
//   the lines after the row's first are read again as rows, so that a stray
//   quote costs one row, and the reading stays linear.
// - The file is UTF-8, with or without a byte order mark, or CP932; only the
//   header and a cell that is not ASCII are decoded.
// - A cell may name its unit ("70.2 kg", "154.8 lb"); otherwise a unit column
//   of the row (kg, lb, pounds), else the header's unit counts, else
//   kilograms; a height with no unit whose values in the rows looked at for
//   the header are all below 3 is in metres, else in centimetres. The decimal
//   separator is a full stop or a comma.
// - A row with more cells than the header is refused, except that where every
//   such row has one cell too many right after a whole weight or height (70,4
//   in a file of commas), the plan asks whether the comma is the decimal point
//   (TableLayout::decimalCommaOpen) and ImportOptions::decimalComma reads it so.
// - Dates are those of ImportDate, and 2024年1月31日 7時30分; a date column
//   beside an offset column (+09:00) holds UTC, put on each row's offset.
// - A long table with one row per metric (date, metric, unit, value) gives its
//   weight rows as rows, and its height rows as heights.
// Throws ImportError::missingColumns() when no header is found (naming at most
// eight of the first line's columns, each cut to 30 characters), noHeader()
// when the first line is a row itself.
class TableImport
{
public:
    static void read(SourceFile& file, ImportPlan& plan, const ImportOptions& options);

    // Whether line (bytes of the file) is a header row this reads.
    static bool isHeader(QByteArrayView line);
};
