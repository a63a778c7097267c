#include "TableImport.h"

#include "ImportDate.h"
#include "ImportError.h"
#include "ImportPlan.h"
#include "InParts.h"
#include "LegacyText.h"
#include "PlainRow.h"
#include "SourceFile.h"
#include "TableColumns.h"
#include "TextLines.h"

#include <QDateTime>
#include <QList>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Reason = ImportPlan::Reason;

constexpr int kMostColumns = 4096;
// Lines read by one thread at least, and the threads at most.
constexpr size_t kBytesPerThread = 256 << 10;
constexpr unsigned kMostThreads = 8;
// The shortest row one could expect ("2024-01-31,70" and a line end), for room made ahead.
constexpr qsizetype kShortestRow = 16;
// How far a quoted field may go on past its line before its row is refused
// and reading starts again on the line after the row's first: further than
// any note in a cell, and short enough that a stray quote costs few rows.
constexpr int kMostQuotedLines = 64;
constexpr qsizetype kMostQuotedBytes = 64 << 10;
// Lines read between two looks at the cancel flag: well within 100 ms.
constexpr qint64 kLinesBetweenCancelChecks = 4096;
// The lines looked at for the header, and the rows below it looked at for
// what the names do not tell.
constexpr int kHeaderLines = 10;
constexpr int kSampleRows = 32;
constexpr qint64 kHeadBytes = 64 << 10;
// How much of a column name a message or the preview shows, and how many names a message lists.
constexpr qsizetype kShownName = 30;
constexpr qsizetype kShownNames = 8;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

bool isAscii(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
}

// The fields of line, split no further than count cells, quotes taken off:
// views into line, or into escaped for a field with "" in it. Gives the
// number of cells; where more cells follow, rest is set to where they begin.
int splitFields(QByteArrayView line, char separator, QByteArrayView* cells, int count, QList<QByteArray>& escaped,
                const char** rest = nullptr)
{
    escaped.clear();
    int n = 0;
    const char* at = line.data();
    const char* const end = at + line.size();
    const auto find = [end](const char* from, char c) {
        return static_cast<const char*>(std::memchr(from, c, size_t(end - from)));
    };
    while (n < count) {
        const char* start = at;
        while (start < end && isBlank(*start) && *start != separator)
            ++start;
        const char* rest = at; // where the separator is looked for
        if (start < end && *start == '"') {
            const char* from = start + 1;
            QByteArray* made = nullptr;
            QByteArrayView field;
            for (const char* q = from;;) {
                const char* close = find(q, '"');
                if (close && close + 1 < end && close[1] == '"') {
                    if (!made)
                        made = &escaped.emplace_back();
                    made->append(from, close + 1 - from);
                    q = from = close + 2;
                    continue;
                }
                const char* fieldEnd = close ? close : end;
                if (made) {
                    made->append(from, fieldEnd - from);
                    field = *made;
                } else {
                    field = QByteArrayView(from, fieldEnd - from);
                }
                rest = close ? close + 1 : end;
                break;
            }
            cells[n++] = field;
        } else {
            const char* next = find(at, separator);
            cells[n++] = trimmed(QByteArrayView(at, (next ? next : end) - at));
            if (!next)
                return n;
            at = next + 1;
            continue;
        }
        const char* next = find(rest, separator);
        if (!next)
            return n;
        at = next + 1;
    }
    if (rest)
        *rest = at;
    return n;
}

// Whether text has an odd number of quotes: a quote opened in it that is open at its end, or one closed.
bool oddQuotes(QByteArrayView text)
{
    return std::count(text.begin(), text.end(), '"') % 2 != 0;
}

QString decoded(QByteArrayView bytes)
{
    return DecodeLegacyText(bytes);
}

// A cell that is not ASCII, as ASCII where it is only full-width forms of it (７０．２).
std::optional<QByteArray> asAscii(QByteArrayView cell)
{
    const QString text = decoded(cell).normalized(QString::NormalizationForm_KC).trimmed();
    const QByteArray latin = text.toLatin1();
    if (QString::fromLatin1(latin) != text || !isAscii(latin))
        return std::nullopt;
    return latin;
}

// cell as ASCII: itself, or made so into made; none when it cannot be. A
// cell of a line that is all ASCII is taken as it is.
std::optional<QByteArrayView> asciiCell(QByteArrayView cell, QByteArray& made, bool lineAscii)
{
    if (lineAscii || isAscii(cell))
        return cell;
    std::optional<QByteArray> ascii = asAscii(cell);
    if (!ascii)
        return std::nullopt;
    made = std::move(*ascii);
    return QByteArrayView(made);
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A number with its unit: "70.2", "70.2kg", "154.8 lb".
struct Measured {
    QByteArrayView number;
    QByteArrayView unit;
};

Measured measured(QByteArrayView cell)
{
    qsizetype end = cell.size();
    while (end > 0 && isLetter(cell[end - 1]))
        --end;
    return {trimmed(cell.first(end)), cell.sliced(end)};
}

bool onlyBlanksAnd(QByteArrayView line, char separator)
{
    return std::all_of(line.begin(), line.end(), [&](char c) { return isBlank(c) || c == separator; });
}

// What a line is made of, looked at eight bytes at a time: whether it has
// bytes above ASCII, and quotes.
struct LineKind {
    bool ascii = true;
    bool quoted = false;
};

LineKind kindOf(QByteArrayView line)
{
    constexpr quint64 kOnes = 0x0101010101010101ULL;
    constexpr quint64 kHigh = 0x8080808080808080ULL;
    constexpr quint64 kQuotes = kOnes * '"';
    quint64 high = 0;
    quint64 quote = 0;
    const char* at = line.data();
    const char* const end = at + line.size();
    for (; end - at >= 8; at += 8) {
        quint64 word;
        std::memcpy(&word, at, 8);
        high |= word;
        const quint64 x = word ^ kQuotes; // a zero byte where a quote was
        quote |= (x - kOnes) & ~x & kHigh;
    }
    LineKind kind{(high & kHigh) == 0, quote != 0};
    for (; at < end; ++at) {
        kind.ascii = kind.ascii && (*at & 0x80) == 0;
        kind.quoted = kind.quoted || *at == '"';
    }
    return kind;
}

// Threads that read the parts of a block at once, kept for the whole file:
// the caller reads a share itself.
class Workers
{
public:
    explicit Workers(unsigned threads)
    {
        for (unsigned t = 1; t < threads; ++t)
            m_threads.emplace_back([this] { loop(); });
    }
    ~Workers()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
    }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // Runs job(part) for every part from 0 to parts, and returns once all have.
    void run(size_t parts, const std::function<void(size_t)>& job)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_job = &job;
            m_parts = parts;
            m_next = 0;
            m_finished = 0;
            m_failed = nullptr;
            ++m_generation;
        }
        m_wake.notify_all();
        work();
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [this] { return m_finished == m_parts; });
        m_job = nullptr;
        if (m_failed)
            std::rethrow_exception(m_failed);
    }

private:
    void loop()
    {
        quint64 seen = 0;
        for (;;) {
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [&] { return m_stopping || m_generation != seen; });
                if (m_stopping)
                    return;
                seen = m_generation;
            }
            work();
        }
    }
    // Takes parts of the job until none is left.
    void work()
    {
        for (;;) {
            size_t part = 0;
            const std::function<void(size_t)>* job = nullptr;
            {
                const std::lock_guard lock(m_mutex);
                if (!m_job || m_next >= m_parts)
                    return;
                part = m_next++;
                job = m_job;
            }
            std::exception_ptr failed;
            try {
                (*job)(part);
            } catch (...) {
                failed = std::current_exception();
            }
            const std::lock_guard lock(m_mutex);
            if (failed && !m_failed)
                m_failed = failed;
            if (++m_finished == m_parts)
                m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    const std::function<void(size_t)>* m_job = nullptr;
    size_t m_parts = 0;
    size_t m_next = 0;
    size_t m_finished = 0;
    quint64 m_generation = 0;
    bool m_stopping = false;
    std::exception_ptr m_failed;
    std::vector<std::thread> m_threads;
};

// A cell that is not ASCII as a Japanese date or time (2024年1月31日, 7時30分):
// apart, since few rows need it.
[[gnu::noinline]] std::optional<ImportDate> japaneseDate(QByteArrayView cell)
{
    return ImportDate::readJapanese(decoded(cell));
}

[[gnu::noinline]] std::optional<int> japaneseTime(QByteArrayView cell)
{
    return ImportDate::readJapaneseTime(decoded(cell));
}

// What the rows tell beyond themselves, for the questions the preview asks;
// kept by each reader of a part and added up in file order.
struct ReadStats {
    qint64 extraRows = 0; // rows with more cells than the header
    qint64 commaRows = 0; // of those, rows with one cell more right after a whole weight or height
    QString orderExample; // the first date that reads both ways

    void add(const ReadStats& other)
    {
        extraRows += other.extraRows;
        commaRows += other.commaRows;
        if (orderExample.isEmpty())
            orderExample = other.orderExample;
    }
};

bool isDigits(QByteArrayView text, qsizetype most = 6)
{
    return !text.isEmpty() && text.size() <= most
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A date text's own offset from UTC, as ImportDate reads it: whether it has
// one other than UTC's, which it then keeps.
bool hasOwnOffset(QByteArrayView text)
{
    if (text.size() <= 10 || text.endsWith('Z') || text.endsWith('z'))
        return false;
    const QByteArrayView tail = text.sliced(10);
    const qsizetype sign = std::max(tail.lastIndexOf('+'), tail.lastIndexOf('-'));
    if (sign < 0)
        return false;
    const QByteArrayView digits = tail.sliced(sign + 1);
    return std::any_of(digits.begin(), digits.end(), [](char c) { return c >= '1' && c <= '9'; });
}

// An offset from UTC as a column beside the time gives it: +09:00, +0900, +9,
// -05:30, UTC+9, GMT-5, Z, UTC; in seconds.
std::optional<int> offsetOf(QByteArrayView text)
{
    QByteArray t = text.trimmed().toByteArray().toUpper();
    if (t.startsWith("UTC") || t.startsWith("GMT"))
        t = t.sliced(3).trimmed();
    if (t.isEmpty() || t == "Z")
        return 0;
    const char sign = t.front();
    if (sign != '+' && sign != '-')
        return std::nullopt;
    t = t.sliced(1);
    QByteArray hours = t;
    QByteArray minutes = "0";
    if (const qsizetype colon = t.indexOf(':'); colon >= 0) {
        hours = t.first(colon);
        minutes = t.sliced(colon + 1);
    } else if (t.size() == 4) {
        hours = t.first(2);
        minutes = t.sliced(2);
    }
    if (!isDigits(hours, 2) || !isDigits(minutes, 2))
        return std::nullopt;
    const int h = hours.toInt();
    const int m = minutes.toInt();
    // No clock on earth is further than 14 hours from UTC.
    if (m > 59 || h * 60 + m > 14 * 60)
        return std::nullopt;
    return (sign == '-' ? -1 : 1) * (h * 3600 + m * 60);
}

// Reads the rows of a table's lines, after its header, into a plan.
class LineReader
{
public:
    LineReader(ImportPlan& plan, const TableColumns& columns, char separator, char lineEnd,
               const ImportOptions& options, ReadStats& stats)
        : m_plan(plan)
        , m_columns(columns)
        , m_separator(separator)
        , m_lineEnd(lineEnd)
        // The header's cells and two more, to tell a row with too many.
        , m_lastRead(std::min(columns.last() + 1, kMostColumns))
        , m_needed(std::min(std::max(columns.last() + 1, columns.count + 2), kMostColumns))
        , m_split(m_lastRead)
        , m_options(options)
        , m_stats(stats)
        , m_cells(size_t(m_needed))
        , m_plainRow(PlainRow::of(columns, separator))
    {
    }

    // Reads the whole lines of block, the first numbered number, and gives
    // how many there were. Where alone is false the block is one of several
    // read at once: a quoted field that goes on past its line, which only
    // one reader of the whole file can follow, gives -1 instead.
    qint64 readLines(QByteArrayView block, quint32 number, bool alone);
    // A line given cut, being too long for a row.
    void tooLong(QByteArrayView line, quint32 number);
    // The record a quoted field left open at the end of the file.
    void finish();

private:
    // One record: a line, or lines a quoted field joins.
    void record(QByteArrayView text, quint32 number, LineKind kind);
    void row(quint32 line, int count, bool ascii);
    // A row with more cells than the header: false when it is refused, else
    // read with its decimal comma, count then being one less.
    bool decimalComma(ImportRow& row, int& count);
    // Sets the row's date, and its time from the time and offset columns; false when it is refused.
    [[gnu::always_inline]] inline bool readDate(ImportRow& row, int count, bool ascii, QByteArray& made);
    // Puts the row's time, in UTC, on the offset of its offset column; false when it is refused.
    [[gnu::noinline]] bool putOnOffset(ImportRow& row, int count);
    // A long table's height row, given as the source's height.
    [[gnu::noinline]] void addHeight(const ImportRow& row, const Measured& height, int count);
    // Whether a long table's row is a weight row, a height row, or neither.
    enum class Metric : quint8 { Weight, Height, Other };
    [[gnu::noinline]] Metric metricOf(int count) const;
    // The quoted field of the pending record, open too long: its row is
    // refused, and the lines after its first are read again as rows.
    void giveUpQuote();
    QByteArrayView cell(int count, int index) const
    {
        return index >= 0 && index < count ? m_cells[size_t(index)] : QByteArrayView();
    }
    void refuse(ImportRow& row, Reason reason, QByteArrayView text = {})
    {
        m_plan.addRefused(row, reason, DecodeShownText(text));
    }
    void checkCancel() const
    {
        if (m_options.cancel && m_options.cancel->load(std::memory_order_relaxed))
            throw SourceFile::Cancelled();
    }

    ImportPlan& m_plan;
    const TableColumns& m_columns;
    char m_separator;
    char m_lineEnd;
    int m_lastRead; // the cells up to the last column read
    int m_needed;   // all cells, to tell a row with too many
    int m_split;    // the cells the row at hand is split into
    const ImportOptions& m_options;
    ReadStats& m_stats;
    std::vector<QByteArrayView> m_cells;
    std::optional<PlainRow> m_plainRow; // none for a table whose rows are never plain
    QList<QByteArray> m_escaped;
    const QTimeZone m_utc = QTimeZone::utc();
    QByteArray m_joined;  // a weight or height put together again from its decimal comma
    QByteArray m_pending; // a record whose quoted field goes on in the next line
    quint32 m_pendingLine = 0;
    int m_pendingLines = 0;
};

qint64 LineReader::readLines(QByteArrayView block, quint32 number, bool alone)
{
    qint64 index = 0;
    bool handedOver = false; // a quoted field goes on past its line: the rest is one reader's
    const qint64 lines = ForEachTextLine(block, [&](const TextLine& each) {
        if (index % kLinesBetweenCancelChecks == 0) {
            checkCancel();
            m_plan.faultInRows(kLinesBetweenCancelChecks);
        }
        const QByteArrayView line = each.text;
        const quint32 lineNumber = number + quint32(index++);
        if (!m_pending.isEmpty()) {
            // Each line's quotes are counted once, as it joins: the record's
            // quote stays open while the quotes so far are odd.
            m_pending += m_lineEnd;
            m_pending += line;
            ++m_pendingLines;
            if (!oddQuotes(line)) {
                if (m_pendingLines >= kMostQuotedLines || m_pending.size() >= kMostQuotedBytes)
                    giveUpQuote();
                return true;
            }
            record(m_pending, m_pendingLine, kindOf(m_pending));
            m_pending.clear();
            return true;
        }
        if (line.isEmpty() || line.front() == '#')
            return true;
        if (line.size() > SourceFile::kLongestLine) {
            tooLong(line, lineNumber);
            return true;
        }
        if (m_plainRow && m_plainRow->read(line, lineNumber, m_plan))
            return true;
        const LineKind kind = kindOf(line);
        if (kind.quoted && oddQuotes(line)) {
            if (!alone) {
                handedOver = true;
                return false;
            }
            m_pending = line.toByteArray();
            m_pendingLine = lineNumber;
            m_pendingLines = 1;
            return true;
        }
        if ((isBlank(line.front()) || line.front() == m_separator) && onlyBlanksAnd(line, m_separator))
            return true;
        record(line, lineNumber, kind);
        return true;
    }, m_lineEnd);
    return handedOver ? -1 : lines;
}

void LineReader::giveUpQuote()
{
    const QByteArray joined = std::exchange(m_pending, QByteArray());
    ImportRow row;
    row.line = m_pendingLine;
    m_plan.addRefused(row, Reason::QuoteUnclosed);
    const qsizetype second = joined.indexOf(m_lineEnd);
    if (second >= 0)
        readLines(QByteArrayView(joined).sliced(second + 1), m_pendingLine + 1, true);
}

void LineReader::tooLong(QByteArrayView, quint32 number)
{
    if (!m_pending.isEmpty())
        giveUpQuote();
    ImportRow row;
    row.line = number;
    m_plan.addRefused(row, Reason::LineTooLong);
}

void LineReader::finish()
{
    // A quote still open at the end is open for good.
    while (!m_pending.isEmpty())
        giveUpQuote();
}

// The cells of text from from on, counted up to most: one, and one more
// after each separator outside quotes.
int cellsFrom(const char* from, const char* end, char separator, int most)
{
    // Mostly the last column or none is left, a few bytes: a look at each tells.
    if (most <= 1 || std::find(from, end, separator) == end)
        return 1;
    int n = 1;
    bool quoted = false;
    for (const char* at = from; at < end && n < most; ++at) {
        if (*at == '"')
            quoted = !quoted;
        else if (*at == separator && !quoted)
            ++n;
    }
    return n;
}

void LineReader::record(QByteArrayView text, quint32 number, LineKind kind)
{
    // Split as far as the last column read; the cells behind it are only
    // counted, and the row split whole when there are more than the header's.
    const char* const end = text.data() + text.size();
    if (kind.quoted) {
        const char* rest = nullptr;
        int count = splitFields(text, m_separator, m_cells.data(), m_split, m_escaped, &rest);
        if (rest && count + cellsFrom(rest, end, m_separator, m_columns.count - count + 1) > m_columns.count)
            count = splitFields(text, m_separator, m_cells.data(), m_needed, m_escaped);
        row(number, count, kind.ascii);
        return;
    }
    // The common row: no quotes, split in place.
    int count = 0;
    const char* at = text.data();
    while (count < m_split) {
        const auto* next = static_cast<const char*>(std::memchr(at, m_separator, size_t(end - at)));
        const char* fieldEnd = next ? next : end;
        QByteArrayView field(at, fieldEnd - at);
        if (!field.isEmpty() && (isBlank(field.front()) || isBlank(field.back())))
            field = trimmed(field);
        m_cells[size_t(count++)] = field;
        if (!next)
            break;
        at = next + 1;
        if (count == m_split && count + cellsFrom(at, end, m_separator, m_columns.count - count + 1) > m_columns.count)
            m_split = m_needed; // this row only, set back below
    }
    m_split = m_lastRead;
    row(number, count, kind.ascii);
}

bool LineReader::decimalComma(ImportRow& row, int& count)
{
    ++m_stats.extraRows;
    // A spreadsheet that writes 70,4 for 70.4 into a file of commas: the
    // weight (or the height) is a whole number and the cell after it the
    // decimals, and the row has just that one cell too many.
    int at = -1;
    if (count == m_columns.count + 1) {
        for (const int column : {m_columns.weight, m_columns.height}) {
            if (at < 0 && column >= 0 && column + 1 < count && isDigits(m_cells[size_t(column)])
                && isDigits(m_cells[size_t(column) + 1], 3))
                at = column;
        }
    }
    if (at >= 0)
        ++m_stats.commaRows;
    if (at < 0 || m_options.decimalComma != true) {
        refuse(row, Reason::TooManyCells);
        return false;
    }
    m_joined = m_cells[size_t(at)].toByteArray() + ',' + m_cells[size_t(at) + 1].toByteArray();
    m_cells[size_t(at)] = m_joined;
    std::copy(m_cells.begin() + at + 2, m_cells.begin() + count, m_cells.begin() + at + 1);
    --count;
    return true;
}

bool LineReader::readDate(ImportRow& row, int count, bool ascii, QByteArray& made)
{
    const QByteArrayView dateCell = cell(count, m_columns.date);
    const std::optional<QByteArrayView> date = asciiCell(dateCell, made, ascii);
    if (date && date->isEmpty()) {
        refuse(row, Reason::NoDate);
        return false;
    }
    // A time in a column beside an offset is UTC, put on that offset below.
    const bool onOffset = m_columns.offset >= 0 && date && !hasOwnOffset(*date);
    // (Both zones as lvalues: a QTimeZone made for every row would cost more than the row.)
    const QTimeZone& zone = onOffset ? m_utc : m_options.zone;
    std::optional<ImportDate> read = date ? ImportDate::read(*date, zone) : japaneseDate(dateCell);
    if (!read) {
        refuse(row, Reason::DateUnreadable, dateCell);
        return false;
    }
    if (read->orderOpen && m_stats.orderExample.isEmpty() && read->first <= 12 && read->second <= 12
        && read->first != read->second) {
        // The date alone, without its time.
        const QByteArrayView text = *date;
        const qsizetype blank = text.indexOf(' ');
        m_stats.orderExample = QString::fromLatin1(blank < 0 ? text : text.first(blank));
    }
    row.year = read->year;
    row.first = read->first;
    row.second = read->second;
    row.orderOpen = read->orderOpen;
    row.secondOfDay = read->secondOfDay;
    row.day = read->day;
    if (const QByteArrayView timeCell = cell(count, m_columns.time); row.secondOfDay < 0 && !timeCell.isEmpty()) {
        const std::optional<QByteArrayView> time = asciiCell(timeCell, made, ascii);
        const std::optional<int> seconds = time ? ImportDate::readTime(*time) : japaneseTime(timeCell);
        if (!seconds) {
            refuse(row, Reason::TimeUnreadable, timeCell);
            return false;
        }
        row.secondOfDay = *seconds;
    }
    if (onOffset && row.secondOfDay >= 0 && !row.orderOpen)
        return putOnOffset(row, count);
    return true;
}

LineReader::Metric LineReader::metricOf(int count) const
{
    const QString metric = decoded(cell(count, m_columns.metric)).trimmed();
    return TableColumns::isWeightMetric(metric) ? Metric::Weight
        : TableColumns::isHeightMetric(metric)  ? Metric::Height
                                                : Metric::Other;
}

void LineReader::addHeight(const ImportRow& row, const Measured& height, int count)
{
    const QByteArrayView unitCell = trimmed(cell(count, m_columns.unit));
    const QByteArrayView unitText = height.unit.isEmpty() ? unitCell : height.unit;
    const std::optional<UnitFactor> unit = unitText.isEmpty() ? std::optional(kSameUnit) : TableColumns::heightUnitNamed(unitText);
    const std::optional<qint64> cm = unit ? DecimalHundredths(height.number, *unit) : std::nullopt;
    if (cm && *cm > 0 && *cm <= ImportRow::kMostHeight && !row.orderOpen)
        m_plan.addHeight(QDate::fromJulianDay(row.day), *cm);
}

bool LineReader::putOnOffset(ImportRow& row, int count)
{
    const QByteArrayView offsetCell = cell(count, m_columns.offset);
    const std::optional<int> offset = offsetCell.isEmpty() ? std::optional(0) : offsetOf(offsetCell);
    if (!offset) {
        refuse(row, Reason::TimeUnreadable, offsetCell);
        return false;
    }
    // A row without its offset is put on the zone's clock, as a time in UTC is.
    const ImportDate local = ImportDate::onClock(row.year, row.first, row.second, row.secondOfDay,
                                                 offsetCell.isEmpty() ? m_options.zone : QTimeZone(*offset));
    row.year = local.year;
    row.first = local.first;
    row.second = local.second;
    row.secondOfDay = local.secondOfDay;
    row.day = local.day;
    return true;
}

void LineReader::row(quint32 line, int count, bool ascii)
{
    ImportRow row;
    row.line = line;
    // Empty cells at the end are separators a program writes after the last cell, not cells.
    while (count > m_columns.count && m_cells[size_t(count) - 1].isEmpty())
        --count;
    if (count > m_columns.count && m_columns.count > 0 && !decimalComma(row, count))
        return;
    QByteArray made; // a cell made ASCII
    // A long table: only its weight rows, and its height rows for the heights.
    const Metric metric = m_columns.metric >= 0 ? metricOf(count) : Metric::Weight;
    if (metric == Metric::Other)
        return;
    if (!readDate(row, count, ascii, made))
        return;

    const QByteArrayView weightCell = cell(count, m_columns.weight);
    const std::optional<QByteArrayView> weightText = asciiCell(weightCell, made, ascii);
    if (weightText && weightText->isEmpty())
        return refuse(row, Reason::NoWeight);
    const Measured weight = weightText ? measured(*weightText) : Measured{};
    if (weight.number.isEmpty())
        return refuse(row, Reason::WeightUnreadable, weightCell);
    if (metric == Metric::Height)
        return addHeight(row, weight, count);
    std::optional<UnitFactor> unit = m_columns.weightUnit;
    if (!weight.unit.isEmpty()) {
        unit = TableColumns::weightUnitNamed(weight.unit);
    } else if (const QByteArrayView unitCell = trimmed(cell(count, m_columns.unit)); !unitCell.isEmpty()) {
        unit = TableColumns::weightUnitNamed(unitCell);
        if (!unit)
            return refuse(row, Reason::UnitUnknown, unitCell);
    }
    if (!unit)
        return refuse(row, Reason::UnitUnknown, weight.unit);
    qint64 plain = 0;
    const bool isPlain = *unit == kSameUnit && PlainHundredths(weight.number, plain);
    const std::optional<qint64> kg = isPlain ? std::optional(plain) : DecimalHundredths(weight.number, *unit);
    if (!kg)
        return refuse(row, Reason::WeightUnreadable, weightCell);

    if (const QByteArrayView heightCell = cell(count, m_columns.height); !heightCell.isEmpty()) {
        const std::optional<QByteArrayView> heightText = asciiCell(heightCell, made, ascii);
        const Measured height = heightText ? measured(*heightText) : Measured{};
        const auto heightUnit = height.unit.isEmpty() ? std::optional(m_columns.heightUnit)
                                                      : TableColumns::heightUnitNamed(height.unit);
        const bool heightPlain = heightUnit && *heightUnit == kSameUnit
            && PlainHundredths(height.number, plain);
        const std::optional<qint64> cm = heightPlain ? std::optional(plain)
            : heightUnit                             ? DecimalHundredths(height.number, *heightUnit)
                                                     : std::nullopt;
        // A height of 0 is a height not given, as some apps write it.
        if (!cm || *cm < 0 || *cm > ImportRow::kMostHeight)
            return refuse(row, Reason::HeightUnreadable, heightCell);
        row.height = quint16(*cm);
    }
    // The preview shows a weight given in pounds as written, too.
    row.pounds = *unit == kPoundInKg;
    m_plan.addWeighed(row, *kg, weight.number, *unit);
}

// The header row: its separator, the columns it names, and its line.
struct Header {
    char separator = ',';
    TableColumns columns;
    QStringList names;
    quint32 line = 0;
};

// A line before the header is found: its bytes and number, and where it ends in its block.
struct Line {
    QByteArrayView text;
    quint32 number = 0;
    qsizetype end = 0;
};

QStringList namesOf(QByteArrayView line, char separator)
{
    QByteArrayView cells[kMostColumns];
    QList<QByteArray> escaped;
    const int count = splitFields(line, separator, cells, kMostColumns, escaped);
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i)
        names << decoded(cells[i]).trimmed();
    return names;
}

QByteArray separatorsOf(std::optional<char> declared)
{
    return declared ? QByteArray(1, *declared) : QByteArrayLiteral("\t;,");
}

// The header of line by the names alone, none when they name no date and weight column.
std::optional<Header> namedHeader(QByteArrayView line, std::optional<char> declared)
{
    for (const char separator : separatorsOf(declared)) {
        QStringList names = namesOf(line, separator);
        const TableColumns columns = TableColumns::find(names);
        if (columns.complete())
            return Header{separator, columns, std::move(names), 0};
    }
    return std::nullopt;
}

// Names as a message or the preview shows them: each cut to 30 characters.
QStringList shown(QStringList names)
{
    for (QString& name : names) {
        if (name.size() > kShownName)
            name = name.first(kShownName - 1) + u'…';
    }
    return names;
}

// Finds the header among the first lines: the first that names a date and a
// weight column, else the first whose names and the rows below it tell them.
// Throws ImportError when none does.
Header findHeader(const QList<Line>& lines, std::optional<char> declared, const ImportOptions& options,
                  const QString& path)
{
    const qsizetype candidates = std::min<qsizetype>(lines.size(), kHeaderLines);
    for (qsizetype i = 0; i < candidates; ++i) {
        if (std::optional<Header> header = namedHeader(lines[i].text, declared)) {
            header->line = lines[i].number;
            return *header;
        }
    }
    const auto rowsBelow = [&](qsizetype i, char separator) {
        QList<QStringList> rows;
        for (qsizetype r = i + 1; r < lines.size() && rows.size() < kSampleRows; ++r)
            rows << namesOf(lines[r].text, separator);
        return rows;
    };
    bool seenDate = false; // by the first line's names and the rows below it
    bool seenWeight = false;
    for (qsizetype i = 0; i < candidates; ++i) {
        for (const char separator : separatorsOf(declared)) {
            QStringList names = namesOf(lines[i].text, separator);
            if (names.size() < 2)
                continue;
            TableColumns columns = TableColumns::find(names);
            columns.fillByContent(names, rowsBelow(i, separator));
            if (i == 0) {
                seenDate = seenDate || columns.date >= 0;
                seenWeight = seenWeight || columns.weight >= 0;
            }
            if (columns.complete())
                return Header{separator, columns, std::move(names), lines[i].number};
        }
    }
    if (lines.isEmpty())
        throw ImportError::empty(path);
    // The first line and the split with the most columns, as the message names them.
    QStringList most;
    char mostSeparator = ',';
    for (const char separator : separatorsOf(declared)) {
        QStringList names = namesOf(lines.front().text, separator);
        if (names.size() > most.size()) {
            most = std::move(names);
            mostSeparator = separator;
        }
    }
    if (options.mapping) {
        // Read as the user chose, by the first line's columns.
        return Header{mostSeparator, TableColumns::find(most), most, lines.front().number};
    }
    // A first line that is a row itself: a table without a header.
    TableColumns asRow;
    const TableColumns::Content firstAsRow = asRow.fillByContent(most, {most});
    if (most.size() >= 2 && firstAsRow.dates && firstAsRow.numbers)
        throw ImportError::noHeader(path);
    const TableColumns named = TableColumns::find(most);
    most.removeAll(QString());
    QStringList names = shown(most.first(std::min(most.size(), kShownNames)));
    if (most.size() > kShownNames)
        names << QStringLiteral("…");
    throw ImportError::missingColumns(path, named.date >= 0 || seenDate, named.weight >= 0 || seenWeight, names);
}

// Whether the height column of the rows in lines, one with no unit, holds metres:
// every height it gives is below 3.
bool heightsInMetres(const QList<Line>& lines, qsizetype from, const Header& header)
{
    const int column = header.columns.height;
    std::vector<QByteArrayView> cells(size_t(column) + 1);
    QList<QByteArray> escaped;
    bool any = false;
    for (qsizetype i = from; i < lines.size(); ++i) {
        const int count = splitFields(lines[i].text, header.separator, cells.data(), column + 1, escaped);
        if (count <= column)
            continue;
        const Measured height = measured(trimmed(cells[size_t(column)]));
        const std::optional<qint64> value =
            height.unit.isEmpty() && !height.number.isEmpty() ? DecimalHundredths(height.number) : std::nullopt;
        if (!value || *value == 0)
            continue;
        if (*value >= 300)
            return false;
        any = true;
    }
    return any;
}

} // namespace

bool TableImport::isHeader(QByteArrayView line)
{
    if (line.startsWith("\xEF\xBB\xBF"))
        line = line.sliced(3);
    return namedHeader(line, std::nullopt).has_value();
}

void TableImport::read(SourceFile& file, ImportPlan& plan, const ImportOptions& options)
{
    const char lineEnd = file.lineEnd();
    std::optional<Header> header;
    std::optional<char> declared; // by a "sep=;" line
    ImportPlan::TableLayout layout;
    ReadStats stats;
    std::optional<LineReader> reader;
    // Once a quoted field has gone on past its line, the rest is read by one reader.
    bool alone = false;
    const unsigned threads = std::min(unsigned(CoresToRunOn()), kMostThreads);
    std::unique_ptr<Workers> workers; // made for the first block large enough

    // The first lines of block that are not blank, a comment or a "sep=;"
    // line: enough for the header and the rows below it looked at.
    const auto firstLines = [&](QByteArrayView block, quint32 number) {
        QList<Line> lines;
        ForEachTextLine(block, [&](const TextLine& each) {
            QByteArrayView line = each.text;
            const quint32 at = number++;
            if (at == 1 && line.startsWith("\xEF\xBB\xBF"))
                line = line.sliced(3);
            if (trimmed(line).isEmpty() || line.front() == '#')
                return true;
            if (!declared && lines.isEmpty() && line.size() == 5 && line.startsWith("sep=")) {
                declared = line[4];
                return true;
            }
            lines.append(Line{line, at, each.next});
            return lines.size() < kHeaderLines + kSampleRows * 8;
        }, lineEnd);
        return lines;
    };

    // A block's lines read at once by several readers, each into a plan of
    // its own, put together in order; false when a quoted field goes on past
    // its line, and nothing of the block is taken.
    const auto readTogether = [&](QByteArrayView block, quint32 number) {
        const size_t parts = std::clamp<size_t>(size_t(block.size()) / kBytesPerThread, 1, threads);
        std::vector<QByteArrayView> slices;
        for (size_t p = 0, from = 0; p < parts; ++p) {
            size_t to = size_t(block.size()) * (p + 1) / parts;
            if (p + 1 < parts) {
                const auto* lineFeed = static_cast<const char*>(std::memchr(block.data() + to, lineEnd, block.size() - to));
                to = lineFeed ? size_t(lineFeed - block.data()) + 1 : size_t(block.size());
            }
            if (to > from)
                slices.emplace_back(block.data() + from, qsizetype(to - from));
            from = std::max(from, to);
        }
        std::vector<ImportPlan> plans(slices.size(), ImportPlan(plan.source(), plan.path(), options.today));
        std::vector<ReadStats> partStats(slices.size());
        std::vector<qint64> lines(slices.size(), 0);
        const std::function<void(size_t)> readSlice = [&](size_t p) {
            plans[p].reserve(slices[p].size() / kShortestRow + 1);
            LineReader part(plans[p], header->columns, header->separator, lineEnd, options, partStats[p]);
            lines[p] = part.readLines(slices[p], 1, false);
        };
        if (slices.size() > 1 && !workers)
            workers = std::make_unique<Workers>(threads);
        if (slices.size() > 1)
            workers->run(slices.size(), readSlice);
        else if (!slices.empty())
            readSlice(0);
        if (std::find(lines.cbegin(), lines.cend(), -1) != lines.cend())
            return qint64(-1);
        qint64 total = 0;
        for (size_t p = 0; p < slices.size(); ++p) {
            plan.append(std::move(plans[p]), number + quint32(total));
            stats.add(partStats[p]);
            total += lines[p];
        }
        return total;
    };

    // The header is looked for in the file's head, whole lines of it (all of
    // a file that short), whatever the blocks it is read in later.
    const QByteArray head = file.head(kHeadBytes);
    QByteArrayView headLines = head;
    if (head.size() < file.size())
        headLines.truncate(head.lastIndexOf(lineEnd) + 1);
    const QList<Line> first = firstLines(headLines, 1);
    if (first.isEmpty() && head.size() < file.size())
        throw ImportError::missingColumns(file.path(), false, false, {});
    header = findHeader(first, declared, options, file.path());
    if (options.mapping) {
        const TableMapping& chosen = *options.mapping;
        header->columns = TableColumns::fromMapping(chosen, header->names);
        if (chosen.date < 0 || chosen.date >= header->names.size() || chosen.weight < 0
            || chosen.weight >= header->names.size())
            throw ImportError::missingColumns(file.path(), chosen.date >= 0, chosen.weight >= 0,
                                              shown(header->names.first(std::min(header->names.size(), kShownNames))));
    }
    const qsizetype at =
        std::find_if(first.cbegin(), first.cend(), [&](const Line& l) { return l.number == header->line; }) - first.cbegin();
    if (header->columns.height >= 0 && !header->columns.heightUnitGiven && heightsInMetres(first, at + 1, *header)) {
        header->columns.heightUnit = kMetreInCm;
        layout.heightInMetres = true;
    }
    layout.columns = shown(header->names);
    layout.mapping = header->columns.mapping();
    layout.headerLine = header->line;
    reader.emplace(plan, header->columns, header->separator, lineEnd, options, stats);

    file.forEachBlock([&](QByteArrayView block, quint32 number, bool cut) -> qint64 {
        if (cut) {
            if (number > header->line)
                reader->tooLong(block, number);
            return 0;
        }
        // The lines up to the header, the header included, are passed over.
        qint64 lines = 0;
        for (; number + quint32(lines) <= header->line && !block.isEmpty(); ++lines) {
            const qsizetype lineStop = block.indexOf(lineEnd);
            block = lineStop < 0 ? QByteArrayView() : block.sliced(lineStop + 1);
        }
        if (!alone) {
            const qint64 together = readTogether(block, number + quint32(lines));
            if (together >= 0)
                return lines + together;
            alone = true;
        }
        return lines + reader->readLines(block, number + quint32(lines), true);
    });
    reader->finish();
    layout.decimalCommaOpen = !options.decimalComma && stats.extraRows > 0 && stats.commaRows == stats.extraRows;
    plan.setTableLayout(std::move(layout));
    plan.setDateOrderExample(stats.orderExample);
}
