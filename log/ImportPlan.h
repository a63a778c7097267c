#pragma once

#include "Hundredths.h"
#include "ImportRow.h"
#include "LogHistory.h"
#include "NewRecord.h"
#include "TableMapping.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <limits>
#include <optional>
#include <vector>

// Everything found in a file chosen for import, and what taking it into the
// log would do with each row: what a preview shows, and what 「取り込む」
// writes. Made by ImportSource::read(); a plain value, so it may be made on
// a worker thread and handed to the window, which then alone uses it.
//
// A window drives it like this:
//   1. ImportSource::read(path, options) gives the plan (or an ImportError).
//   2. If dateOrder() is Ambiguous, ask whether 03/04/2024 means 3 April or
//      March 4, and setDateOrder() the answer.
//   3. compare(history, mainDialogHeight) against the log as it is now.
//   4. If unitOffer() is not None, ask whether the weights are pounds (or
//      kilograms), convertWeights() on yes and compare() again; if
//      needsHeight(), ask for a height and compare() again with it.
//   5. Show rowCount() rows with entry(i), counts() and firstDate() to
//      lastDate(). Each Added or InLogDiffers row has a tick the user may
//      change (setTicked(), tickAllDiffering() for
//      「同じ日の記録はファイルの値で上書きする」); what is ticked is written.
//   6. On 「取り込む」, apply(history, mainDialogHeight), or records() into
//      LogHistory::put(): one change, taken back by LogHistory::undo(). On
//      「キャンセル」, drop the plan.
// The rule for putting records into the log is LogPlacement's; apply() runs
// it again against the log as it is then, so what is written always follows
// the log, even one changed since the preview.
class ImportPlan
{
public:
    enum class Source {
        Table,          // CSV or TSV with a header row
        HealthExport,   // Apple Health's export.xml
        HealthZip,      // the export.zip the phone writes
        BrelvikLog,     // another log of this program: a backup, an export or a conflict copy
        Json,           // a JSON list of records: a fitness band's account export
    };

    // What becomes of a row.
    enum class Status : quint8 {
        Added,         // a day the log does not have: written
        InLog,         // the day is in the log with the same values: nothing to do
        InLogDiffers,  // the day is in the log with other values: kept, or replaced when ticked
        InLogSeveral,  // the log has several records of the day, none the same: they stay, the row is left out
        SecondReading, // another reading of a day of the file: the first of that day counts
        Refused,       // cannot be taken; Entry::reason says why
    };

    enum class Reason : quint8 {
        None,
        NoDate,
        DateUnreadable,
        TimeUnreadable,
        NoWeight,
        WeightUnreadable,
        UnitUnknown,
        WeightZero,
        WeightNegative,
        WeightTooHigh,  // above 500 kg
        HeightUnreadable,
        DateAfterToday,
        NotARecord,     // a line of a log that is no record
        LineTooLong,
        NoHeight,       // no height from the file, the log or the main dialog: no BMI
        HeightOutOfRange, // below 50 cm or above 272 cm, once turned into centimetres
        BmiOutOfRange,  // the record would have a BMI below 5 or above 200
        SeveralInLog,   // of an InLogSeveral row
        FarFromTrend,   // of a row far from the log's trend: taken only when ticked
        TooManyCells,   // a table's row with more cells than its header names
        QuoteUnclosed,  // a quoted field still open after 64 lines or 64 KiB
    };

    // Which number of a date like 03/04/2024 is the day.
    enum class DateOrder : quint8 {
        NotNeeded,  // no row has such a date
        DayFirst,   // 03/04/2024 is 3 April
        MonthFirst, // 03/04/2024 is March 4
        Ambiguous,  // no row tells (none has a number above 12): ask
    };

    // One row as the preview shows it.
    struct Entry {
        quint32 line = 0; // in the file, from 1
        QDate date;       // invalid when it does not read
        QTime time;       // the time the record gets (07:00 when the row gives none)
        bool timeGiven = false;
        qint64 weight = 0; // hundredths of a kilogram, as written
        // Hundredths of a centimetre the record is written with (Added,
        // InLogDiffers); otherwise the height the row gives, 0 for none.
        qint64 height = 0;
        Status status = Status::Added;
        Reason reason = Reason::None;
        QString detail;         // the text that did not read, when there is one
        qsizetype logRow = -1;  // the day's record in the log (InLog, InLogDiffers, InLogSeveral)
        bool pounds = false;    // the weight was given in pounds
        // More than 15 % from the log's trend near that day (TrendCheck):
        // more often a wrong unit or a slip than a change. Starts unticked.
        bool farFromTrend = false;
        bool ticked = false;        // written by 「取り込む」
        bool heightDiffers = false; // the file gives a height other than the log's on that day

        // The reason in the user's words, with the text that did not read.
        QString reasonText() const;
    };

    struct Counts {
        qsizetype added = 0;
        qsizetype inLog = 0;
        qsizetype differs = 0;   // InLogDiffers: replaced when ticked, else kept
        qsizetype several = 0;   // InLogSeveral
        qsizetype second = 0;
        qsizetype refused = 0;
    };

    // Whether the weights look like another unit than the one they were read in.
    enum class UnitOffer : quint8 {
        None,
        ReadAsPounds,    // read as kilograms, most are 2.2046 times the log's trend
        ReadAsKilograms, // read as pounds, most are 1 / 2.2046 times the log's trend
    };

    // The time a row without one is written with: a morning weight, as the
    // missed-day dialog suggests.
    static QTime defaultTime() { return QTime(7, 0); }

    // How a table was read, for the preview that lets the user choose the
    // columns again. Set by the table's reader; none for other sources.
    struct TableLayout {
        QStringList columns;           // the header's names in file order (cut to 30 characters each)
        TableMapping mapping;          // the columns the rows were read by (found or chosen)
        quint32 headerLine = 0;        // the line taken as the header, from 1
        bool heightInMetres = false;   // a height column with no unit whose values are all below 3
        bool decimalCommaOpen = false; // every row has one cell too many right after the weight/height: ask
    };

    ImportPlan(Source source, QString path, QDate today);

    Source source() const { return m_source; }
    const QString& path() const { return m_path; }

    qsizetype rowCount() const { return m_rowCount; }
    Entry entry(qsizetype index) const;
    // Once compared.
    Counts counts() const;
    // The first and the last day among the rows that read (all but Refused).
    QDate firstDate() const { return m_firstDay != 0 ? QDate::fromJulianDay(m_firstDay) : QDate(); }
    QDate lastDate() const { return m_firstDay != 0 ? QDate::fromJulianDay(m_lastDay) : QDate(); }

    DateOrder dateOrder() const { return m_order; }
    // Settles an ambiguous order (DayFirst or MonthFirst); compare() again after it.
    void setDateOrder(DateOrder order);

    const std::optional<TableLayout>& tableLayout() const { return m_tableLayout; }
    void setTableLayout(TableLayout layout) { m_tableLayout = std::move(layout); }
    // A date text of the file that reads both ways (02/04/2026), for the
    // question of the date order; empty when there is none.
    const QString& dateOrderExample() const { return m_dateOrderExample; }
    void setDateOrderExample(const QString& text) { m_dateOrderExample = text; }

    // Works out each row's status against the log, whose height rule needs
    // fallbackHeightCm: the height in the main dialog, 0 for none. Sets the
    // ticks afresh: every Added row ticked but those far from the trend,
    // every InLogDiffers row unticked.
    void compare(const LogHistory& log, float fallbackHeightCm);

    // Once compared: the ticks. Only an Added or InLogDiffers row takes one;
    // for any other the call does nothing.
    void setTicked(qsizetype index, bool ticked);
    // Ticks every InLogDiffers row not far from the trend, or unticks every
    // one (「同じ日の記録はファイルの値で上書きする」); a far one is ticked on its own.
    void tickAllDiffering(bool ticked);
    // How many rows 「取り込む」 writes.
    qsizetype tickedCount() const { return m_tickedCount; }
    // Whether rows are refused for want of a height alone: none in the file,
    // the log or the main dialog. Asked once, and compared again with it.
    bool needsHeight() const { return m_noHeightRows > 0; }

    // Once compared: whether the weights look like another unit.
    UnitOffer unitOffer() const { return m_unitOffer; }
    // A weight of the file as read and as the offer would read it, in
    // hundredths of a kilogram, for the question (the first row the offer
    // counted); {0, 0} when there is no offer.
    std::pair<qint64, qint64> unitExample() const;
    // Reads every row's weight in the unit offered; compare() again after it.
    void convertWeights(UnitOffer offer);
    // A weight in hundredths of a kilogram as another unit would read its
    // number: the number read as pounds (ReadAsPounds) or the pounds turned
    // back into their number read as kilograms (ReadAsKilograms).
    static qint64 convertedWeight(qint64 hundredths, UnitOffer offer);

    // What 「取り込む」 puts into the log: the ticked rows, each InLogDiffers
    // one replacing its day's record.
    QList<NewRecord> records() const;
    LogHistory::PutResult apply(LogHistory& log, float fallbackHeightCm) const;

    // For the readers.
    // The heaviest weight taken, 500 kg, in hundredths.
    static constexpr qint64 kMostWeight = 50000;
    // The heights a row may give, 50 cm to 272 cm, in hundredths.
    static constexpr qint64 kLeastHeight = 5000;
    static constexpr qint64 kMostBodyHeight = 27200;
    // The BMI a record from elsewhere may be written with, at least and at most.
    static constexpr float kLeastBmi = 5;
    static constexpr float kMostBmi = 200;
    // The refused rows whose text is kept for the preview; of the others
    // only the reason is, as a file of nothing but refused rows would
    // otherwise cost many times its size.
    static constexpr qsizetype kMostDetails = 1000;
    // Why a weight in hundredths is refused (0, below 0, above 500 kg), None when it is not.
    static Reason weightRefusal(qint64 hundredths);
    void add(const ImportRow& row);
    // A row the reader refused, with the text that did not read (cut when long).
    void addRefused(ImportRow row, Reason reason, const QString& detail = QString());
    // A row with its weight, refused when the weight is. Given the text the
    // weight was read from and its unit, a weight that rounds to 500 kg from
    // above it is refused too.
    void addWeighed(ImportRow row, qint64 weight, QByteArrayView text = {}, UnitFactor unit = kSameUnit);
    // A height the source gives apart from its rows (Apple Health's Height records).
    void addHeight(QDate date, qint64 hundredths);
    // The rows of part after these, their lines counted from firstLine on: a
    // reader that reads parts of a file at once on several threads, each into
    // a plan of its own, puts them together so, without copying the rows.
    void append(ImportPlan&& part, quint32 firstLine);
    // Room for rows more, for a reader that can tell how many to expect.
    void reserve(qsizetype rows);
    // Called once all rows are in: decides the date order.
    void finish();
    // Refused rows whose text was not kept (beyond kMostDetails).
    qsizetype detailsLeftOut() const { return m_detailsLeftOut; }

private:
    struct SourceHeight {
        qint64 day = 0; // Julian day
        qint64 height = 0;
    };

    // The row's Julian day, 0 while it is none.
    qint64 dayOf(const ImportRow& row) const;
    // Refusals that follow from the date once its order is known, the span,
    // and the heights the rows do not give.
    void resolve();
    // The height the source gives on or before the row's day: of the row
    // itself, or the latest before.
    qint64 sourceHeight(const ImportRow& row) const;
    NewRecord recordOf(const ImportRow& row, bool replaceSameDay) const;
    QString detailOf(qsizetype index) const;
    void addDetail(qsizetype index, QString detail);
    // Index of the first reading of each day among the rows that read. For
    // compare(), every row is first set back to what its file alone says, and
    // counted.
    QList<qsizetype> firstOfDays(bool compared);
    size_t partOf(qsizetype index) const;
    const ImportRow& rowAt(qsizetype index) const;
    ImportRow& rowAt(qsizetype index);
    std::vector<ImportRow>& lastPart();
    // Calls visit(row, index) for every row in file order.
    template<class Visit>
    void forEachRow(Visit&& visit);
    template<class Visit>
    void forEachRow(Visit&& visit) const;

    Source m_source;
    QString m_path;
    std::optional<TableLayout> m_tableLayout;
    QString m_dateOrderExample;
    QDate m_today;
    // The rows in file order, in the parts they were read in, and where
    // each part's rows begin, by index and by line.
    std::vector<std::vector<ImportRow>> m_parts;
    std::vector<qsizetype> m_partStart;
    std::vector<quint32> m_partLine;
    qsizetype m_rowCount = 0;
    std::vector<std::pair<qsizetype, QString>> m_details; // of refused rows, by index, the first kMostDetails
    qsizetype m_detailsLeftOut = 0;
    QList<SourceHeight> m_heights; // given apart from the rows
    DateOrder m_order = DateOrder::NotNeeded;
    qint64 m_todayDay = 0;
    qint64 m_firstDay = 0; // the span as Julian days; 0 and -1 for none
    qint64 m_lastDay = -1;
    // Kept as rows are added, on the reader's thread: the rows whose order is
    // open, the span of the others, and how many of those give no height.
    qsizetype m_openRows = 0;
    qint64 m_readFirst = std::numeric_limits<qint64>::max();
    qint64 m_readLast = std::numeric_limits<qint64>::min();
    qsizetype m_withoutHeight = 0;
    Counts m_counts;
    // What compare() found for the first reading of each day, and for
    // another reading that the log has.
    struct Candidate {
        qint32 logRow = -1;      // the day's record in the log
        qint32 recordHeight = 0; // the height the record is written with
        bool ticked = false;
        bool far = false;
        bool heightDiffers = false;
    };
    QHash<qsizetype, Candidate> m_candidates;
    QList<qsizetype> m_firsts; // the first reading of each day, by day
    qsizetype m_tickedCount = 0;
    qsizetype m_noHeightRows = 0;
    UnitOffer m_unitOffer = UnitOffer::None;
    qsizetype m_unitExample = -1;
    std::vector<qint64> m_heightOnDay; // from m_firstDay on, when a row needs it
};

template<class Visit>
void ImportPlan::forEachRow(Visit&& visit)
{
    qsizetype index = 0;
    for (std::vector<ImportRow>& part : m_parts) {
        for (ImportRow& row : part)
            visit(row, index++);
    }
}

template<class Visit>
void ImportPlan::forEachRow(Visit&& visit) const
{
    qsizetype index = 0;
    for (const std::vector<ImportRow>& part : m_parts) {
        for (const ImportRow& row : part)
            visit(row, index++);
    }
}
