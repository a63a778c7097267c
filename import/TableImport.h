#pragma once

#include <QByteArrayView>

class ImportPlan;
class SourceFile;
struct ImportOptions;

// A CSV or TSV file with a header row, as spreadsheets, scale services and
// apps (openScale among them) export them: the first line that is not blank
// names the columns (see TableColumns), each later line is a row.
// - The separator is a tab, a semicolon or a comma, whichever makes a header
//   with a date and a weight column (an Excel "sep=;" line says it outright).
// - Fields may be quoted, with "" for a quote inside; a quoted field may hold
//   line breaks.
// - The file is UTF-8, with or without a byte order mark, or CP932; only the
//   header and a cell that is not ASCII are decoded.
// - A cell may name its unit ("70.2 kg", "154.8 lb"); otherwise the header's
//   unit counts, else kilograms and centimetres. The decimal separator is a
//   full stop or a comma.
// - A blank line, or one of separators only, is no row.
// Throws ImportError::missingColumns() when the header lacks a date or a
// weight column.
class TableImport
{
public:
    static void read(SourceFile& file, ImportPlan& plan, const ImportOptions& options);

    // Whether line (bytes of the file) is a header row this reads.
    static bool isHeader(QByteArrayView line);
};
