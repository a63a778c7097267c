#pragma once

#include "FileError.h"

#include <QStringList>

// A file chosen for import that cannot be read as a whole: nothing of it is
// taken and nothing is written. The cause says why in the user's words; the
// kind lets a window react (for example, offer to try again).
class ImportError : public FileError
{
public:
    enum class Kind {
        Empty,          // nothing but blanks in it
        Binary,         // not text: a picture, a program, a spreadsheet's own format
        Utf16,          // text, but in UTF-16
        NoDateColumn,   // a table with no column of dates
        NoWeightColumn, // a table with no column of weights
        NoColumns,      // a table with neither
        NotHealthExport, // XML that is not Apple Health's export
        XmlBroken,      // Apple Health's export, cut short or damaged
        ZipWithoutExport, // a ZIP file with no export.xml in it
        ZipTooLarge,    // its export.xml would inflate past any real export's size
        ZipBroken,      // a ZIP file that cannot be read
        Vanished,       // removed while it was read
        Changed,        // written to or replaced while it was read
        NoHeader,       // a table whose first line is already a row: no header names its columns
        OutOfMemory,    // more rows than memory holds
    };

    ImportError(Kind kind, const QString& file, const QString& cause)
        : FileError(file, cause)
        , m_kind(kind)
    {
    }

    Kind kind() const noexcept { return m_kind; }

    // The errors, each with its cause.
    static ImportError empty(const QString& file);
    static ImportError binary(const QString& file);
    static ImportError utf16(const QString& file);
    // A table without the columns it needs; found are the names of its columns.
    static ImportError missingColumns(const QString& file, bool date, bool weight, const QStringList& found);
    static ImportError notHealthExport(const QString& file);
    static ImportError xmlBroken(const QString& file, qint64 line);
    static ImportError zipWithoutExport(const QString& file);
    static ImportError zipTooLarge(const QString& file, qint64 inflatedBytes);
    static ImportError zipBroken(const QString& file, const QString& detail);
    static ImportError vanished(const QString& file);
    static ImportError changed(const QString& file);
    static ImportError noHeader(const QString& file);
    static ImportError outOfMemory(const QString& file);

private:
    Kind m_kind;
};
