#include "HistoryOrder.h"

#include "InParts.h"
#include "LogHistory.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

HistoryOrder::HistoryOrder(const LogHistory& history)
    : m_size(history.rowCount())
{
    // A log in order is only looked through.
    if (inDateOrder(history))
        return;
    // Each row's key: a line that names no date and time goes with the line before it.
    QList<std::pair<qint64, qint32>> byKey(m_size);
    qint64 key = std::numeric_limits<qint64>::min();
    for (qsizetype row = 0; row < m_size; ++row) {
        if (const std::optional<qint64> moment = LogHistory::momentOf(history.lineBytes(row)))
            key = *moment;
        byKey[row] = {key, qint32(row)};
    }
    // Oldest first, the file's order among equals: the table shows it reversed.
    std::sort(byKey.begin(), byKey.end());
    m_logRows.resize(m_size);
    for (qsizetype view = 0; view < m_size; ++view)
        m_logRows[view] = byKey[m_size - 1 - view].second;
    indexViewRows();
}

bool HistoryOrder::inDateOrder(const LogHistory& history)
{
    // Looked through in parts at once, each from its first dated line to its
    // last; in order when each part is, and each begins no earlier than the
    // part before it ended.
    struct Part {
        std::optional<qint64> first;
        std::optional<qint64> last;
        bool inOrder = true;
    };
    const int count = PartsFor(history.bytes().size());
    std::vector<Part> parts(static_cast<size_t>(count));
    const qsizetype rows = history.rowCount();
    InParts(count, [&](int index) {
        Part& part = parts[size_t(index)];
        for (qsizetype row = rows * index / count, end = rows * (index + 1) / count; row < end; ++row) {
            const std::optional<qint64> moment = LogHistory::momentOf(history.lineBytes(row));
            if (!moment)
                continue;
            if (part.last && *moment < *part.last) {
                part.inOrder = false;
                return;
            }
            if (!part.first)
                part.first = moment;
            part.last = moment;
        }
    });
    std::optional<qint64> previous;
    for (const Part& part : parts) {
        if (!part.inOrder || (previous && part.first && *part.first < *previous))
            return false;
        if (part.last)
            previous = part.last;
    }
    return true;
}

void HistoryOrder::indexViewRows()
{
    m_viewRows.resize(m_size);
    for (qsizetype view = 0; view < m_size; ++view)
        m_viewRows[m_logRows[view]] = qint32(view);
}

qsizetype HistoryOrder::logRow(qsizetype viewRow) const
{
    return inFileOrder() ? m_size - 1 - viewRow : m_logRows[viewRow];
}

qsizetype HistoryOrder::viewRow(qsizetype logRow) const
{
    return inFileOrder() ? m_size - 1 - logRow : m_viewRows[logRow];
}

void HistoryOrder::remove(qsizetype logRow)
{
    --m_size;
    if (inFileOrder())
        return;
    const qsizetype view = m_viewRows[logRow];
    m_removedAt.append(view);
    m_logRows.remove(view);
    for (qint32& row : m_logRows) {
        if (row > logRow)
            --row;
    }
    indexViewRows();
}

qsizetype HistoryOrder::restoredViewRow(qsizetype logRow) const
{
    if (inFileOrder())
        return m_size - logRow;
    // A row comes back only by taking back its deletion, the last one first.
    return m_removedAt.isEmpty() ? 0 : m_removedAt.constLast();
}

void HistoryOrder::restore(qsizetype logRow)
{
    const qsizetype view = restoredViewRow(logRow);
    ++m_size;
    if (inFileOrder())
        return;
    if (!m_removedAt.isEmpty())
        m_removedAt.removeLast();
    for (qint32& row : m_logRows) {
        if (row >= logRow)
            ++row;
    }
    m_logRows.insert(view, qint32(logRow));
    indexViewRows();
}
