#pragma once

#include "DataCheck.h"
#include "LogPlacement.h"
#include "NewRecord.h"
#include "WeightLogFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

class ReadFile;

// The whole log as rows, for looking back over it and mending past records.
// The file's bytes are held once; a row is where its line lies in them. A row
// is a record when its line has the seven fields an Add writes; every other
// line (blank, short, hand-edited, any bytes) is a row of its own, kept as it
// is. Reading never changes the file.
//
// Each change replaces only the bytes it concerns and is stored all or
// nothing, under the same lock and with the same replacing write as an Add.
// Under the lock the file must still hold exactly what was read: when another
// copy of the program has written meanwhile, the change is refused with a
// LogChangedError and the log is read again. Every other failure is a
// FileError, and the file is then left as it was.
class LogHistory
{
public:
    enum class LineEnd : quint8 { None, LineFeed, CrLf };
    enum class Field { Height, Weight };

    // One line of the log: its bytes are [start, start + length), the line end
    // follows them. Only where each line starts is held; the rest is read
    // from the bytes when asked.
    struct Row {
        qint64 start = 0;
        qint32 length = 0;
        LineEnd lineEnd = LineEnd::None;
    };

    // The fields of a record, as views into the log's bytes, and what they
    // read as. Views are valid until the log is next changed or read.
    struct Record {
        QByteArrayView sequence;
        QByteArrayView date;   // YYYY_MM_DD
        QByteArrayView time;   // HH:MM
        QByteArrayView height; // as typed, in whatever encoding it was typed
        QByteArrayView weight; // a number above 0
        QByteArrayView bmi;    // as it was shown
        QDate day;
        QTime at;
        float weightKg = 0;
        double bmiValue = 0; // NaN when the BMI field is no number

        // The weight in hundredths of a kilogram, read exactly from its digits.
        qint64 weightHundredths() const;
        // The height in hundredths of a centimetre as StoredHeight reads it, 0
        // when it does not read.
        qint64 heightHundredths() const;
    };

    // What a change does to the rows, in file order.
    struct Change {
        enum class Kind {
            Corrected, // row holds new bytes
            Removed,   // row goes, the rows behind it move up
            Inserted,  // a row comes in at row
            Reread,    // the log as it now is replaces every row
            // Rows from row on may all have changed, and there may be more
            // or fewer of them: records put in, renumbered, or taken out again.
            Rewritten,
        };
        Kind kind = Kind::Corrected;
        qsizetype row = 0;
    };

    // Told of each change once it is safely stored, just before and just
    // after the rows are changed, so that views can follow row by row.
    class Listener
    {
    public:
        virtual void aboutToChange(const Change& change) = 0;
        virtual void changed(const Change& change) = 0;

    protected:
        ~Listener() = default;
    };
    void setListener(Listener* listener) { m_listener = listener; }

    explicit LogHistory(QString path, int lockTimeoutMs = WeightLogFile::kDefaultLockTimeoutMs);

    // Reads the log at path whole; a log reached through a symbolic link is
    // read, and later changed, where it lies. Taking back is then no more.
    void read();

    const QString& path() const { return m_path; }
    const QByteArray& bytes() const { return m_bytes; }
    qsizetype rowCount() const { return m_wideStarts.isEmpty() ? m_starts.size() : m_wideStarts.size(); }
    Row row(qsizetype index) const
    {
        // A line runs to the next one's start, or to the end of the log; a
        // line feed there is its line end, with the CR before it if it has one.
        const qint64 start = startOf(index);
        const qint64 end = index + 1 < rowCount() ? startOf(index + 1) : m_bytes.size();
        const char* const data = m_bytes.constData();
        if (end == start || data[end - 1] != '\n') // the last line, unended: a CR there is its own
            return {start, qint32(end - start), LineEnd::None};
        if (end - 2 >= start && data[end - 2] == '\r')
            return {start, qint32(end - 2 - start), LineEnd::CrLf};
        return {start, qint32(end - 1 - start), LineEnd::LineFeed};
    }
    // The row's bytes without its line end.
    QByteArrayView lineBytes(qsizetype index) const
    {
        const Row r = row(index);
        return QByteArrayView(m_bytes.constData() + r.start, r.length);
    }
    // Every line that names a date and time (momentOf()) names one no
    // earlier than the lines before it, as in a log the program wrote; told
    // as the lines are found, where the bytes are at hand.
    bool inDateOrder() const { return m_inDateOrder; }
    // The row as a record, none when it is not one.
    std::optional<Record> record(qsizetype index) const;
    static std::optional<Record> parseRecord(QByteArrayView line);

    // The date and time a line names where a record has them, after its
    // empty first field and its number, as the number YYYYMMDDhhmm, which
    // orders them. Read from the start of the line only, so that ordering
    // the rows of a long log costs little. A record always names one; a line
    // that is not one may too.
    static std::optional<qint64> momentOf(QByteArrayView line);

    // Sets the height or the weight of a record to text, as an Add would
    // record it, and its BMI to the one an Add would compute. The record's
    // first field, number, date, time and line end stay. Returns the data
    // error that refuses text, or DataErrorKind::None once the record is stored.
    DataErrorKind correct(qsizetype index, Field field, const QString& text);
    // Removes the row's bytes, its line end included.
    void remove(qsizetype index);

    // Puts records into the log by the rule LogPlacement describes: a missed
    // day, or a whole import, as one change, stored all or nothing and taken
    // back by one undo(). Nothing is written when no record is inserted or
    // replaced. fallbackHeightCm is the main dialog's height, for a record
    // for which neither it nor the log gives one (0 when there is none).
    // Listeners are told of one Change::Kind::Rewritten from the first row
    // that changed.
    struct PutResult {
        QList<LogPlacement::Outcome> outcomes; // one for each record, in the order given
        QList<qsizetype> rows; // where each written record now stands, -1 for the others
    };
    PutResult put(const QList<NewRecord>& records, float fallbackHeightCm);

    // Takes back the last change not yet taken back.
    bool canUndo() const { return !m_undo.isEmpty(); }
    qsizetype undoCount() const { return m_undo.size(); }
    Change undo();
    // Makes again the last change taken back, as long as no other change
    // came after it. Returns what it does to the rows.
    bool canRedo() const { return !m_redo.isEmpty(); }
    qsizetype redoCount() const { return m_redo.size(); }
    Change redo();

private:
    // One change, as taking it back (or making it again) needs it: the bytes
    // at [offset, offset + length) become bytes.
    struct Step {
        qint64 offset = 0;
        QByteArray bytes;
        qint64 length = 0;
        Change change; // what putting bytes back does to the rows
        Change reverse; // what going the other way again does
    };
    // Takes the last step of from, makes it, and puts its reverse on to.
    Change step(QList<Step>& from, QList<Step>& to);

    void readBytes();
    // Reads the log into bytes, which has its size, and finds its lines, in
    // parts at once; false when the file was cut short meanwhile.
    bool readInParts(ReadFile& file, QByteArray& bytes, int parts);
    void index();
    // Stores the log with [offset, offset + length) replaced by with, which
    // does change to the rows. A caller that holds the whole log as it will
    // be gives it as whole, whose bytes are then taken, not copied.
    void replace(qint64 offset, qint64 length, QByteArrayView with, const Change& change, QByteArray* whole = nullptr);
    void change(qint64 offset, qint64 length, QByteArrayView with, const Change& change, const Change& undoneBy,
                QByteArray* whole = nullptr);
    // Replaces the rows by the log as it now is: as held under the lock, or
    // read afresh when none is held.
    void reread(ReadFile* held);
    bool stillAsRead(ReadFile& log) const;

    QString m_path;
    int m_lockTimeoutMs;
    QByteArray m_bytes;
    qint64 startOf(qsizetype index) const { return m_wideStarts.isEmpty() ? m_starts[index] : m_wideStarts[index]; }

    // Where each line starts, in 4 bytes a line, or in 8 for a log of 4 GiB
    // or more (then the other is empty).
    QList<quint32> m_starts;
    QList<qint64> m_wideStarts;
    bool m_inDateOrder = true;
    QList<Step> m_undo;
    QList<Step> m_redo;
    Listener* m_listener = nullptr;
};
