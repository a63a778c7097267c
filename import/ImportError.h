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
        Utf32,          // text, but in UTF-32
        NoDateColumn,   // a table with no column of dates
        NoWeightColumn, // a table with no column of weights
        NoColumns,      // a table with neither
        NotHealthExport, // XML that is not Apple Health's export
        XmlBroken,      // Apple Health's export, cut short or damaged
        XmlTooLarge,    // a name or a tag of Apple Health's export too large to hold
        NotJsonRecords, // JSON that is not a list of records
        JsonBroken,     // JSON cut short or damaged
        JsonTooLarge,   // JSON larger than any month's export of a fitness band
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

    // The largest JSON file read: a month of a fitness band's records is a few kilobytes.
    static constexpr qint64 kMostJsonBytes = qint64(64) << 20;

    // The errors, each with its cause.
    static ImportError empty(const QString& file);
    static ImportError binary(const QString& file);
    static ImportError utf16(const QString& file);
    static ImportError utf32(const QString& file);
    // A table without the columns it needs; found are the names of its columns.
    static ImportError missingColumns(const QString& file, bool date, bool weight, const QStringList& found);
    // XML whose first element, root, is not Apple Health's HealthData.
    static ImportError notHealthExport(const QString& file, const QString& root);
    static ImportError xmlBroken(const QString& file, qint64 line);
    static ImportError xmlTooLarge(const QString& file, qint64 line);
    // JSON that holds no list of records; what says what it holds instead.
    enum class JsonHolds { Object, List, Value };
    static ImportError notJsonRecords(const QString& file, JsonHolds what);
    static ImportError jsonBroken(const QString& file, qint64 line);
    static ImportError jsonTooLarge(const QString& file, qint64 bytes);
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
