/*
 * Turns a delimited text table into an ImportPlan, one line at a time, so that the whole table is
 * never held. The first line that is neither blank nor a "sep=" line must be the header: it
 * settles the separator and the columns, and no row is split before that. Each row is then cut
 * into cells that are views into the line or into a list of unescaped copies, so a row is read to
 * its end before the next is split. A bad cell refuses its own row only, while an unusable header
 * or a table without one throws.
 */
#include "TableImport.h"

#include "ImportDate.h"
#include "ImportError.h"
#include "ImportPlan.h"
#include "LegacyText.h"
#include "SourceFile.h"
#include "TableColumns.h"

#include <QList>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

using Reason = ImportPlan::Reason;

// Bounds the cell arrays kept on the stack; header names past this count are not looked at.
constexpr int kMostColumns = 4096;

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
    // The views given by the previous call into escaped end here.
    escaped.clear();
    int n = 0;
    const char* at = line.data();
    const char* const end = at + line.size();
    const auto find = [end](const char* from, char c) {
        return static_cast<const char*>(std::memchr(from, c, size_t(end - from)));
    };
    while (n < count) {
        const char* start = at;
        // With tab as the separator a tab ends an empty cell. Skipping it as a blank would reach a
        // quoted cell behind it and shift that one a column to the left.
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
                    // Takes the first quote of the pair along and goes on behind the second:
                    // "a""b" is gathered as a" and then b.
                    made->append(from, close + 1 - from);
                    q = from = close + 2;
                    continue;
                }
                const char* fieldEnd = close ? close : end;
                if (made) {
                    made->append(from, fieldEnd - from);
                    // The view is taken after the last append, which may move the bytes. When
                    // escaped grows later, its arrays move but their characters stay in place.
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
        // Whatever stands between the closing quote and the next separator is dropped.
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
    // A doubled quote adds two and leaves the parity alone: "a""b has three quotes and is open,
    // "a""b" has four and is closed.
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
    // Characters outside Latin-1 do not survive the way there and back. An é does, and is turned
    // down by the ASCII check.
    if (QString::fromLatin1(latin) != text || !isAscii(latin))
        return std::nullopt;
    return latin;
}

// cell as ASCII: itself, or made so into made; none when it cannot be.
std::optional<QByteArrayView> asciiCell(QByteArrayView cell, QByteArray& made)
{
    // The view given back points into cell or into made, so it lasts only until made is next
    // written.
    if (isAscii(cell))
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
    // Walks back over the letters at the end: "154.8 lb" stops behind the blank, giving "154.8"
    // and "lb". A cell of letters alone has an empty number.
    qsizetype end = cell.size();
    while (end > 0 && isLetter(cell[end - 1]))
        --end;
    return {trimmed(cell.first(end)), cell.sliced(end)};
}

// Gives the plan one entry per row, weighed or refused for the first thing found wrong. It keeps
// references only, so plan, columns and options must outlive it.
class RowReader
{
public:
    RowReader(ImportPlan& plan, const TableColumns& columns, const ImportOptions& options)
        : m_plan(plan)
        , m_columns(columns)
        , m_options(options)
    {
    }

    void row(quint32 line, const QByteArrayView* cells, int count);

private:
    QByteArrayView cell(const QByteArrayView* cells, int count, int index) const
    {
        // A column the table lacks and a row that ends early both read as an empty cell.
        return index >= 0 && index < count ? cells[index] : QByteArrayView();
    }
    void refuse(ImportRow& row, Reason reason, QByteArrayView text = {})
    {
        m_plan.addRefused(row, reason, decoded(text));
    }

    ImportPlan& m_plan;
    const TableColumns& m_columns;
    const ImportOptions& m_options;
};

void RowReader::row(quint32 line, const QByteArrayView* cells, int count)
{
    ImportRow row;
    row.line = line;
    // Shared by all cells of the row, so each must be finished with before the next is converted;
    // the weight is worked out before the height is touched.
    QByteArray made; // a cell made ASCII
    const QByteArrayView dateCell = cell(cells, count, m_columns.date);
    const std::optional<QByteArrayView> date = asciiCell(dateCell, made);
    // Empty means no date was given; a cell that cannot be made ASCII has no value here and is
    // refused below as unreadable.
    if (date && date->isEmpty())
        return refuse(row, Reason::NoDate);
    const std::optional<ImportDate> read = date ? ImportDate::read(*date, m_options.zone) : std::nullopt;
    if (!read)
        return refuse(row, Reason::DateUnreadable, dateCell);
    row.year = read->year;
    row.first = read->first;
    row.second = read->second;
    row.orderOpen = read->orderOpen;
    row.minutes = read->minutes;
    // A time found in the date cell wins, and the time column is then not even checked.
    if (const QByteArrayView timeCell = cell(cells, count, m_columns.time); row.minutes < 0 && !timeCell.isEmpty()) {
        const std::optional<QByteArrayView> time = asciiCell(timeCell, made);
        const std::optional<int> minutes = time ? ImportDate::readTime(*time) : std::nullopt;
        if (!minutes)
            return refuse(row, Reason::TimeUnreadable, timeCell);
        row.minutes = qint16(*minutes);
    }

    const QByteArrayView weightCell = cell(cells, count, m_columns.weight);
    const std::optional<QByteArrayView> weightText = asciiCell(weightCell, made);
    if (weightText && weightText->isEmpty())
        return refuse(row, Reason::NoWeight);
    const Measured weight = weightText ? measured(*weightText) : Measured{};
    if (weight.number.isEmpty())
        return refuse(row, Reason::WeightUnreadable, weightCell);
    // A unit written in the cell goes before the one of the column.
    const std::optional<UnitFactor> unit =
        weight.unit.isEmpty() ? std::optional(m_columns.weightUnit) : TableColumns::weightUnitNamed(weight.unit);
    if (!unit)
        return refuse(row, Reason::UnitUnknown, weight.unit);
    const std::optional<qint64> kg = DecimalHundredths(weight.number, *unit);
    if (!kg)
        return refuse(row, Reason::WeightUnreadable, weightCell);

    if (const QByteArrayView heightCell = cell(cells, count, m_columns.height); !heightCell.isEmpty()) {
        const std::optional<QByteArrayView> heightText = asciiCell(heightCell, made);
        const Measured height = heightText ? measured(*heightText) : Measured{};
        const auto heightUnit = height.unit.isEmpty() ? std::optional(m_columns.heightUnit)
                                                      : TableColumns::heightUnitNamed(height.unit);
        // An unknown unit gives no value either, so it is refused as an unreadable height, not as
        // an unknown unit.
        const std::optional<qint64> cm = heightUnit ? DecimalHundredths(height.number, *heightUnit) : std::nullopt;
        // A height of 0 is a height not given, as some apps write it.
        if (!cm || *cm < 0 || *cm > INT_MAX)
            return refuse(row, Reason::HeightUnreadable, heightCell);
        row.height = qint32(*cm);
    }
    m_plan.addWeighed(row, *kg);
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
    // The first separator that yields both columns wins. With comma last, names holding commas do
    // no harm in a header split by tabs or semicolons.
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
    // Looked up once more only to tell which of the two columns is missing.
    const TableColumns columns = TableColumns::find(most);
    most.removeAll(QString());
    throw ImportError::missingColumns(path, columns.date >= 0, columns.weight >= 0, most);
}

bool onlyBlanksAnd(QByteArrayView line, char separator)
{
    return std::all_of(line.begin(), line.end(), [&](char c) { return isBlank(c) || c == separator; });
}

} // namespace

bool TableImport::isHeader(QByteArrayView line)
{
    // Left on, the byte order mark would become part of the first column's name.
    if (line.startsWith("\xEF\xBB\xBF"))
        line = line.sliced(3);
    return headerOf(line, std::nullopt).has_value();
}

void TableImport::read(SourceFile& file, ImportPlan& plan, const ImportOptions& options)
{
    std::optional<Header> header;
    std::optional<char> declared; // by a "sep=;" line
    std::optional<RowReader> reader;
    QByteArray pending; // a row whose quoted field goes on in the next line
    quint32 pendingLine = 0;
    QByteArrayView cells[kMostColumns];
    int needed = 0;

    QList<QByteArray> escaped;
    const auto row = [&](QByteArrayView record, quint32 number) {
        // The split is an argument, so cells is filled before the row reader starts on it.
        reader->row(number, cells, splitFields(record, header->separator, cells, needed, escaped));
    };

    file.forEachLine([&](QByteArrayView line, quint32 number, bool cut) {
        if (!header) {
            if (number == 1 && line.startsWith("\xEF\xBB\xBF"))
                line = line.sliced(3);
            if (trimmed(line).isEmpty())
                return true;
            // Exactly one byte may follow "sep=", and only the first such line counts; another is
            // taken for the header.
            if (!declared && line.size() == 5 && line.startsWith("sep=")) {
                declared = line[4];
                return true;
            }
            if (cut)
                throw ImportError::missingColumns(file.path(), false, false, {});
            header = readHeader(line, file.path(), declared);
            // Cells behind the last column in use are not split off: with 3 as the last index, 4
            // cells are enough.
            needed = std::min(header->columns.last() + 1, kMostColumns);
            // The reader refers to the columns inside header, which must not be assigned again
            // from here on.
            reader.emplace(plan, header->columns, options);
            return true;
        }
        if (!pending.isEmpty()) {
            pending += '\n';
            pending += line;
            // The length limit keeps a quote that is never closed from gathering the rest of the
            // file; the record is then read as far as it got, under the number of its first line.
            if (quoteOpen(pending) && !cut && pending.size() < SourceFile::kLongestLine)
                return true;
            row(pending, pendingLine);
            pending.clear();
            return true;
        }
        if (cut) {
            ImportRow row;
            row.line = number;
            plan.addRefused(row, Reason::LineTooLong);
            return true;
        }
        // A row such as ";;;" is passed over without an entry instead of being refused for its
        // missing date.
        if (line.isEmpty() || onlyBlanksAnd(line, header->separator))
            return true;
        if (std::memchr(line.data(), '"', size_t(line.size())) && quoteOpen(line)) {
            // Copied, because the bytes of line are gone after this call. It holds a quote, so a
            // waiting record is never empty.
            pending = line.toByteArray();
            pendingLine = number;
            return true;
        }
        row(line, number);
        return true;
    });
    // The file ended inside a quoted field; the record still gets its entry.
    if (!pending.isEmpty())
        row(pending, pendingLine);
    if (!header)
        throw ImportError::empty(file.path());
}
