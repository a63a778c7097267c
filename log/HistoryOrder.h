#pragma once

#include <QList>

class LogHistory;

// The order in which the history table shows the log's rows: newest first by
// the date and time each line names, whatever the order of the file. Lines
// of equal date and time stand as the file has them, the later line above as
// the newer one: a log the program wrote shows exactly in reverse, and a line
// that names no date and time (a blank line, a note) stays above the line it
// follows in the file. Lines before the first dated one are the oldest.
//
// A log in date order, as the program writes it, costs no memory beyond its
// rows; the order of any other takes two numbers a row.
class HistoryOrder
{
public:
    HistoryOrder() = default;
    explicit HistoryOrder(const LogHistory& history);

    qsizetype size() const { return m_size; }
    // Every line names a date and time no earlier than the lines before it
    // (or none), as in a log the program wrote.
    bool inFileOrder() const { return m_logRows.isEmpty(); }
    qsizetype logRow(qsizetype viewRow) const;
    qsizetype viewRow(qsizetype logRow) const;

    // The row at logRow has left the log; the rows behind it move up. Its
    // place is kept, so that taking the deletion back puts it there again.
    void remove(qsizetype logRow);
    // Where the row removed last, back in the log at logRow, stands again.
    qsizetype restoredViewRow(qsizetype logRow) const;
    // The row removed last is back in the log, at logRow.
    void restore(qsizetype logRow);

private:
    void indexViewRows();

    qsizetype m_size = 0;
    // By view row, and its inverse; both empty while the rows stand in file order.
    QList<qint32> m_logRows;
    QList<qint32> m_viewRows;
    // Out of file order: the view rows of the removed rows, the last one last.
    QList<qsizetype> m_removedAt;
};
