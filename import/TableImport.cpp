#include "TableImport.h"

#include "ImportDate.h"
#include "ImportError.h"
#include "ImportPlan.h"
#include "LegacyText.h"
#include "SourceFile.h"
#include "TableColumns.h"
#include "TextLines.h"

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
#include <vector>

namespace {

using Reason = ImportPlan::Reason;

constexpr int kMostColumns = 4096;
// Lines read by one thread at least, and the threads at most.
constexpr size_t kBytesPerThread = 256 << 10;
constexpr unsigned kMostThreads = 8;
// The shortest row one could expect ("2024-01-31,70" and a line end), for room made ahead.
constexpr qsizetype kShortestRow = 16;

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
// number of cells.
int splitFields(QByteArrayView line, char separator, QByteArrayView* cells, int count, QList<QByteArray>& escaped)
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
    return n;
}

// Whether a quote opened in text is still open at its end.
bool quoteOpen(QByteArrayView text)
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

// Reads the rows of a table's lines, after its header, into a plan.
class LineReader
{
public:
    LineReader(ImportPlan& plan, const TableColumns& columns, char separator, const ImportOptions& options)
        : m_plan(plan)
        , m_columns(columns)
        , m_separator(separator)
        , m_needed(std::min(columns.last() + 1, kMostColumns))
        , m_options(options)
        , m_cells(size_t(m_needed))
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
    QByteArrayView cell(int count, int index) const
    {
        return index >= 0 && index < count ? m_cells[size_t(index)] : QByteArrayView();
    }
    void refuse(ImportRow& row, Reason reason, QByteArrayView text = {})
    {
        m_plan.addRefused(row, reason, DecodeShownText(text));
    }

    ImportPlan& m_plan;
    const TableColumns& m_columns;
    char m_separator;
    int m_needed;
    const ImportOptions& m_options;
    std::vector<QByteArrayView> m_cells;
    QList<QByteArray> m_escaped;
    QByteArray m_pending; // a record whose quoted field goes on in the next line
    quint32 m_pendingLine = 0;
};

qint64 LineReader::readLines(QByteArrayView block, quint32 number, bool alone)
{
    quint32 lineNumber = number;
    bool handedOver = false; // a quoted field goes on past its line: the rest is one reader's
    const qint64 lines = ForEachTextLine(block, [&](const TextLine& each) {
        const QByteArrayView line = each.text;
        const quint32 at = lineNumber++;
        if (!m_pending.isEmpty()) {
            m_pending += '\n';
            m_pending += line;
            if (quoteOpen(m_pending) && m_pending.size() < SourceFile::kLongestLine)
                return true;
            record(m_pending, m_pendingLine, kindOf(m_pending));
            m_pending.clear();
            return true;
        }
        if (line.isEmpty())
            return true;
        if (line.size() > SourceFile::kLongestLine) {
            tooLong(line, at);
            return true;
        }
        const LineKind kind = kindOf(line);
        if (kind.quoted && quoteOpen(line)) {
            if (!alone) {
                handedOver = true;
                return false;
            }
            m_pending = line.toByteArray();
            m_pendingLine = at;
            return true;
        }
        if ((isBlank(line.front()) || line.front() == m_separator) && onlyBlanksAnd(line, m_separator))
            return true;
        record(line, at, kind);
        return true;
    });
    return handedOver ? -1 : lines;
}

void LineReader::tooLong(QByteArrayView, quint32 number)
{
    if (!m_pending.isEmpty())
        finish();
    ImportRow row;
    row.line = number;
    m_plan.addRefused(row, Reason::LineTooLong);
}

void LineReader::finish()
{
    if (!m_pending.isEmpty())
        record(m_pending, m_pendingLine, kindOf(m_pending));
    m_pending.clear();
}

void LineReader::record(QByteArrayView text, quint32 number, LineKind kind)
{
    if (kind.quoted) {
        row(number, splitFields(text, m_separator, m_cells.data(), m_needed, m_escaped), kind.ascii);
        return;
    }
    // The common row: no quotes, split in place.
    int count = 0;
    const char* at = text.data();
    const char* const end = at + text.size();
    while (count < m_needed) {
        const auto* next = static_cast<const char*>(std::memchr(at, m_separator, size_t(end - at)));
        const char* fieldEnd = next ? next : end;
        QByteArrayView field(at, fieldEnd - at);
        if (!field.isEmpty() && (isBlank(field.front()) || isBlank(field.back())))
            field = trimmed(field);
        m_cells[size_t(count++)] = field;
        if (!next)
            break;
        at = next + 1;
    }
    row(number, count, kind.ascii);
}

void LineReader::row(quint32 line, int count, bool ascii)
{
    ImportRow row;
    row.line = line;
    QByteArray made; // a cell made ASCII
    const QByteArrayView dateCell = cell(count, m_columns.date);
    const std::optional<QByteArrayView> date = asciiCell(dateCell, made, ascii);
    if (date && date->isEmpty())
        return refuse(row, Reason::NoDate);
    const std::optional<ImportDate> read = date ? ImportDate::read(*date, m_options.zone) : std::nullopt;
    if (!read)
        return refuse(row, Reason::DateUnreadable, dateCell);
    row.year = read->year;
    row.first = read->first;
    row.second = read->second;
    row.orderOpen = read->orderOpen;
    row.secondOfDay = read->secondOfDay;
    row.day = read->day;
    if (const QByteArrayView timeCell = cell(count, m_columns.time); row.secondOfDay < 0 && !timeCell.isEmpty()) {
        const std::optional<QByteArrayView> time = asciiCell(timeCell, made, ascii);
        const std::optional<int> seconds = time ? ImportDate::readTime(*time) : std::nullopt;
        if (!seconds)
            return refuse(row, Reason::TimeUnreadable, timeCell);
        row.secondOfDay = *seconds;
    }

    const QByteArrayView weightCell = cell(count, m_columns.weight);
    const std::optional<QByteArrayView> weightText = asciiCell(weightCell, made, ascii);
    if (weightText && weightText->isEmpty())
        return refuse(row, Reason::NoWeight);
    const Measured weight = weightText ? measured(*weightText) : Measured{};
    if (weight.number.isEmpty())
        return refuse(row, Reason::WeightUnreadable, weightCell);
    const std::optional<UnitFactor> unit =
        weight.unit.isEmpty() ? std::optional(m_columns.weightUnit) : TableColumns::weightUnitNamed(weight.unit);
    if (!unit)
        return refuse(row, Reason::UnitUnknown, weight.unit);
    qint64 plain = 0;
    const bool isPlain = unit->numerator == 1 && unit->decimals == 0 && PlainHundredths(weight.number, plain);
    const std::optional<qint64> kg = isPlain ? std::optional(plain) : DecimalHundredths(weight.number, *unit);
    if (!kg)
        return refuse(row, Reason::WeightUnreadable, weightCell);

    if (const QByteArrayView heightCell = cell(count, m_columns.height); !heightCell.isEmpty()) {
        const std::optional<QByteArrayView> heightText = asciiCell(heightCell, made, ascii);
        const Measured height = heightText ? measured(*heightText) : Measured{};
        const auto heightUnit = height.unit.isEmpty() ? std::optional(m_columns.heightUnit)
                                                      : TableColumns::heightUnitNamed(height.unit);
        const bool heightPlain = heightUnit && heightUnit->numerator == 1 && heightUnit->decimals == 0
            && PlainHundredths(height.number, plain);
        const std::optional<qint64> cm = heightPlain ? std::optional(plain)
            : heightUnit                             ? DecimalHundredths(height.number, *heightUnit)
                                                     : std::nullopt;
        // A height of 0 is a height not given, as some apps write it.
        if (!cm || *cm < 0 || *cm > ImportRow::kMostHeight)
            return refuse(row, Reason::HeightUnreadable, heightCell);
        row.height = quint16(*cm);
    }
    m_plan.addWeighed(row, *kg, weight.number, *unit);
}

// The header row: its separator, and the columns it names.
struct Header {
    char separator = ',';
    TableColumns columns;
};

// The header of line, none when it names no date and weight column; then
// most holds the names of the split that gives the most columns.
std::optional<Header> headerOf(QByteArrayView line, std::optional<char> declared, QStringList* most = nullptr)
{
    const QByteArray separators = declared ? QByteArray(1, *declared) : QByteArrayLiteral("\t;,");
    QByteArrayView cells[kMostColumns];
    QList<QByteArray> escaped;
    for (const char separator : separators) {
        QStringList names;
        const int count = splitFields(line, separator, cells, kMostColumns, escaped);
        for (int i = 0; i < count; ++i)
            names << decoded(cells[i]).trimmed();
        const TableColumns columns = TableColumns::find(names);
        if (columns.complete())
            return Header{separator, columns};
        if (most && names.size() > most->size())
            *most = names;
    }
    return std::nullopt;
}

Header readHeader(QByteArrayView line, const QString& path, std::optional<char> declared)
{
    QStringList most;
    if (const std::optional<Header> header = headerOf(line, declared, &most))
        return *header;
    const TableColumns columns = TableColumns::find(most);
    most.removeAll(QString());
    throw ImportError::missingColumns(path, columns.date >= 0, columns.weight >= 0, most);
}

} // namespace

bool TableImport::isHeader(QByteArrayView line)
{
    if (line.startsWith("\xEF\xBB\xBF"))
        line = line.sliced(3);
    return headerOf(line, std::nullopt).has_value();
}

void TableImport::read(SourceFile& file, ImportPlan& plan, const ImportOptions& options)
{
    std::optional<Header> header;
    std::optional<char> declared; // by a "sep=;" line
    std::optional<LineReader> reader;
    // Once a quoted field has gone on past its line, the rest is read by one reader.
    bool alone = false;
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1U, kMostThreads);
    std::unique_ptr<Workers> workers; // made for the first block large enough

    // The lines of block up to the header, the header included; gives how many.
    const auto readHeaderLines = [&](QByteArrayView block, quint32 number) {
        quint32 at = number;
        return ForEachTextLine(block, [&](const TextLine& each) {
            QByteArrayView line = each.text;
            if (at++ == 1 && line.startsWith("\xEF\xBB\xBF"))
                line = line.sliced(3);
            if (trimmed(line).isEmpty())
                return true;
            if (!declared && line.size() == 5 && line.startsWith("sep=")) {
                declared = line[4];
                return true;
            }
            header = readHeader(line, file.path(), declared);
            reader.emplace(plan, header->columns, header->separator, options);
            return false;
        });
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
                const auto* lineFeed = static_cast<const char*>(std::memchr(block.data() + to, '\n', block.size() - to));
                to = lineFeed ? size_t(lineFeed - block.data()) + 1 : size_t(block.size());
            }
            if (to > from)
                slices.emplace_back(block.data() + from, qsizetype(to - from));
            from = std::max(from, to);
        }
        std::vector<ImportPlan> plans(slices.size(), ImportPlan(plan.source(), plan.path(), options.today));
        std::vector<qint64> lines(slices.size(), 0);
        const std::function<void(size_t)> readSlice = [&](size_t p) {
            plans[p].reserve(slices[p].size() / kShortestRow + 1);
            LineReader part(plans[p], header->columns, header->separator, options);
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
            total += lines[p];
        }
        return total;
    };

    file.forEachBlock([&](QByteArrayView block, quint32 number, bool cut) -> qint64 {
        if (cut) {
            if (!header)
                throw ImportError::missingColumns(file.path(), false, false, {});
            reader->tooLong(block, number);
            return 0;
        }
        qint64 lines = 0;
        if (!header) {
            lines = readHeaderLines(block, number);
            qsizetype used = 0;
            for (qint64 i = 0; i < lines; ++i)
                used = block.indexOf('\n', used) + 1;
            block = used > 0 ? block.sliced(used) : QByteArrayView();
            if (!header)
                return lines;
        }
        if (!alone) {
            const qint64 together = readTogether(block, number + quint32(lines));
            if (together >= 0)
                return lines + together;
            alone = true;
        }
        return lines + reader->readLines(block, number + quint32(lines), true);
    });
    if (!header)
        throw ImportError::empty(file.path());
    reader->finish();
}
