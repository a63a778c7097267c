#include "HistoryOrder.h"

#include "LogHistory.h"

#include <algorithm>
#include <limits>
#include <utility>

HistoryOrder::HistoryOrder(const LogHistory& history)
    : m_size(history.rowCount())
{
    // A log in order costs nothing more: the history tells it as it finds its lines.
    if (history.inDateOrder())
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
