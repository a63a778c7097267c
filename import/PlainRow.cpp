/*
 * Turns a table's column numbers into the list of cell kinds that read() walks along a row, or
 * gives none when the columns need the general reading.
 */
#include "PlainRow.h"

#include "TableColumns.h"

std::optional<PlainRow> PlainRow::of(const TableColumns& columns, char separator)
{
    if (columns.date < 0 || columns.weight < 0 || columns.unit >= 0 || columns.metric >= 0 || columns.offset >= 0
        || columns.weightUnit != kSameUnit || columns.last() >= columns.count)
        return std::nullopt;
    PlainRow reader;
    // With the date in column 0 and the weight in 2, the list becomes Date, Other, Weight.
    reader.m_cells.assign(size_t(columns.last()) + 1, Cell::Other);
    const std::pair<int, Cell> read[] = {
        {columns.date, Cell::Date}, {columns.time, Cell::Time}, {columns.weight, Cell::Weight}, {columns.height, Cell::Height}};
    for (const auto& [column, cell] : read) {
        // Only time and height can be missing here.
        if (column < 0)
            continue;
        // A column chosen twice is read the general way.
        if (reader.m_cells[size_t(column)] != Cell::Other)
            return std::nullopt;
        reader.m_cells[size_t(column)] = cell;
    }
    reader.m_count = columns.count;
    reader.m_separator = separator;
    reader.m_heightUnit = columns.heightUnit;
    return reader;
}
