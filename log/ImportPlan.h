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

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

class ImportComparison;

// Everything found in a file chosen for import, as its reader found it: what
// ImportSource::read() gives. A plain value, so it may be made on a worker
// thread and handed to the window, which then alone uses it.
//
// What the plan can be asked before it meets the log is all it has: its
// rows as read (entry(), Added or Refused), the span, the date order. The
// rest follows from the log: compare() hands the plan over to an
// ImportComparison, which alone tells each row's status, the counts, the
// ticks and what 「取り込む」 writes, and gives the plan back to be read
// otherwise (another date order, the weights in another unit) and compared
// again. A window, like the tests, goes:
//   1. ImportSource::read(path, options) gives the plan (or an ImportError).
//   2. If dateOrder() is Ambiguous, ask whether 03/04/2024 means 3 April or
//      March 4, and setDateOrder() the answer (compare() refuses it unsettled).
//   3. std::move(plan).compare(log, fallbackHeightCm) gives the comparison
//      (see ImportComparison for what it asks and shows).
//   4. On 「取り込む」, LogHistory::put(comparison.records(),
//      comparison.fallbackHeightCm()): one change, taken back by
//      LogHistory::undo(). On 「キャンセル」, drop it.
// The rule for putting records into the log is LogPlacement's; the put runs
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
    // A row as read: Added, or Refused with the reason the file alone gives.
    Entry entry(qsizetype index) const;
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
    // fallbackHeightCm: the height in the main dialog, 0 for none. The plan
    // goes into the comparison; ImportComparison::plan() gives it back.
    // Throws std::logic_error while the date order is Ambiguous.
    ImportComparison compare(const LogHistory& log, float fallbackHeightCm) &&;

    // Reads every row's weight in the unit offered (ImportComparison::unitOffer());
    // compare() again after it.
    void convertWeights(UnitOffer offer);
    // A weight in hundredths of a kilogram as another unit would read its
    // number: the number read as pounds (ReadAsPounds) or the pounds turned
    // back into their number read as kilograms (ReadAsKilograms).
    static qint64 convertedWeight(qint64 hundredths, UnitOffer offer);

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
    // A row its reader found readable whole, its date's order known (PlainRow's):
    // added as add() adds it, without looking again at what the reader made
    // sure of. Inline, and put together where it is kept: a file gives millions.
    void addRead(quint32 line, qint32 day, qint16 year, quint8 month, quint8 dayOfMonth, qint32 secondOfDay,
                 qint32 weight, quint16 height);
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
    // The memory of the next rows of that room asked for at once: faulting
    // in each small page as the rows reach it costs a file of a million
    // rows more than reading them. For a reader that reserved more than it
    // expects to use, in steps as it goes.
    void faultInRows(qsizetype rows);
    // Called once all rows are in: decides the date order.
    void finish();
    // Refused rows whose text was not kept (beyond kMostDetails).
    qsizetype detailsLeftOut() const { return m_detailsLeftOut; }

private:
    friend class ImportComparison;

    struct SourceHeight {
        qint64 day = 0; // Julian day
        qint64 height = 0;
    };

    // The international pound in kilograms, as a fraction.
    static constexpr qint64 kPoundNumerator = 45359237;
    static constexpr qint64 kPoundDenominator = 100000000;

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
    // Index of the first reading of each day among the rows that read, by
    // day. Every row is first set back to what its file alone says, and
    // counted into counts.
    QList<qsizetype> firstOfDays(Counts& counts);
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
    std::vector<qint64> m_heightOnDay; // from m_firstDay on, when a row needs it
};

[[gnu::always_inline]] inline void ImportPlan::addRead(quint32 line, qint32 day, qint16 year, quint8 month, quint8 dayOfMonth,
                                qint32 secondOfDay, qint32 weight, quint16 height)
{
    // Made whole, of values the compiler keeps in registers: a row put
    // together field by field in memory of its own first is read back to be
    // copied before those writes are done with, which costs more than the row.
    const ImportRow row{.line = line,
                        .day = day,
                        .weight = weight,
                        .height = height,
                        .year = year,
                        .first = month,
                        .second = dayOfMonth,
                        .secondOfDay = secondOfDay};
    // Rows of a later day or of no body's height, and the first of a part,
    // the general way.
    if (day > m_todayDay || (height != 0 && (height < kLeastHeight || height > kMostBodyHeight)) || m_parts.empty()
        || m_partLine.back() != 0) {
        add(row);
        return;
    }
    m_parts.back().push_back(row);
    ++m_rowCount;
    m_readFirst = std::min<qint64>(m_readFirst, day);
    m_readLast = std::max<qint64>(m_readLast, day);
    m_withoutHeight += height == 0 ? 1 : 0;
}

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
