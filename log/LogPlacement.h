#pragma once

#include "NewRecord.h"

#include <QByteArray>
#include <QList>

#include <vector>

class LogHistory;

// Where records from elsewhere go in the log, and what the log then holds.
// The log stays what every version of the program reads and continues: its
// last line is its newest record, and the numbers count up by one in file
// order. So:
//
// - A new record goes after the last record (in file order) whose date and
//   time are earlier than or equal to its own, and after the lines that are
//   no record behind that one, which stay after the line they followed. A
//   record earlier than every record goes before the first record, behind
//   any such lines at the top of the file.
// - From the first new record on, every record is numbered as the record
//   before it plus 1, the first record of the log 1; the number never passes
//   2147483647, as with an Add. Only the number field of such a line changes;
//   every other byte of every line stays, whatever its encoding.
// - One record a day. A new record for a day that has records in the log is
//   never added beside them. It is the same as the log's when it equals any
//   one of that day's records (time to the minute, weight, and the height it
//   gives), whichever the log lists first or last. A day the log holds
//   several records of (edited by hand, written by earlier versions, or two
//   copies put together) is never replaced: which of them would give way
//   cannot be told, and replacing one could leave two equal lines or put
//   06:30 behind 07:00. Only a day with one record is replaced when asked
//   (replacesSameDay): the new record takes that line, which keeps its
//   number and its line end, so that the day keeps its one record and its
//   place among the others. Of several new records of one day, the earliest
//   (the first given among equals) counts and the others are left out.
// - The weight is written with at most two decimals and no trailing zeros,
//   the height the same way, and the BMI is worked out and written as an Add
//   does, from those two texts. The height is the source's; failing that,
//   that of the nearest earlier record in the log (by date and time, the
//   day's own record counting as the nearest for a replacement), then of the
//   nearest later one, then the fallback (the main dialog's height). Records
//   whose height does not read as a number above 0 are passed over.
// - New records get CR LF. When the log's last line has no line end and a
//   record goes after it, that line gets CR LF first, so that no record is
//   glued onto it.
//
// For a log in date and time order the result is in that order. A log that is
// not (edited by hand, or written on a computer whose clock was wrong) is
// never reordered: each new record, earliest first, goes after the last
// record in file order that is not later than it, so the rule above is kept
// line by line and the records around stay as they were.
class LogPlacement
{
public:
    enum class Kind : quint8 {
        Inserted,    // a new line in the log
        Replaced,    // takes the line of its day's record
        KeptSame,    // its day's record says the same (time, weight, and the height it gives)
        KeptDiffers, // its day's record says otherwise and stays, as not asked to give way
        SecondOfDay, // an earlier record of the same day among those given counts instead
        NoHeight,    // no height from the source, the log or the fallback: not written
        KeptSeveral, // the log has several records of its day, none the same: they all stay
    };

    struct Outcome {
        Kind kind = Kind::Inserted;
        // The day's record in the log (Replaced, KeptSame, KeptDiffers,
        // KeptSeveral): for KeptSame the one it equals, otherwise the last of
        // the day in file order.
        qsizetype logRow = -1;
        qint64 height = 0;     // hundredths of a cm the record is written with (Inserted, Replaced)
        // The height the log gives on that day by the rule above, without the
        // fallback; 0 when it gives none.
        qint64 logHeight = 0;
    };

    // Decides, without writing, what putting records into log does.
    // fallbackHeightCm is the height for when neither the record nor the log
    // gives one; 0 for none.
    LogPlacement(const LogHistory& log, QList<NewRecord> records, float fallbackHeightCm);

    // One for each record, in the order given.
    const QList<Outcome>& outcomes() const { return m_outcomes; }
    // Whether anything is inserted or replaced.
    bool changesLog() const;
    // The row of a record of the log that says the same as record (its day
    // and minute, weight, and the height it gives), -1 for none.
    qsizetype sameInLog(const NewRecord& record) const;

    struct Result {
        QByteArray bytes;
        // For each record, in the order given, its row in the new log; -1 for
        // one that is not written.
        QList<qsizetype> rows;
    };
    // The log's bytes with the records put in.
    Result apply() const;

private:
    // A record of the log as read.
    struct Entry {
        qsizetype row = 0;
        qint64 key = 0;        // date and time in minutes, for ordering
        qint64 weight = 0;     // hundredths of a kg
        qint64 height = 0;     // hundredths of a cm; 0 when it does not read
        qint64 number = 0;     // as an Add reads it
        qsizetype numberLength = 0;
    };
    struct Placed {
        qsizetype record = 0; // index into m_records
        qsizetype before = 0; // the entry it goes in front of; the number of entries for the end
        qint64 height = 0;    // as its outcome says, kept here for the write
    };

    static bool says(const Entry& entry, const NewRecord& record, qint64 key);

    const LogHistory& m_log;
    QList<NewRecord> m_records;
    QList<Outcome> m_outcomes;
    QList<Entry> m_entries;
    // The entries by date and time, file order among equals.
    std::vector<qsizetype> m_byKey;
    std::vector<Placed> m_placed; // the inserted records, in the order they are written
    std::vector<qsizetype> m_replacing; // the records that take the line of their day's record
};
