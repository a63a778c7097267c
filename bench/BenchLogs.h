#pragma once

#include <QString>

class LogHistory;
#include <QTemporaryDir>

#include <QtGlobal>

#include <vector>

// Logs for the benchmarks: count records, one a day from 1 January 1990 at
// 07:05, each made once per run in a temporary folder under the working
// directory, so run the benchmarks on a real disk.
class BenchLogs
{
public:
    static QTemporaryDir& folder();
    // Every weight 60.5 kg, or, wandering, between 58 and 63 kg as a chart would show.
    static QString logOf(qint64 count, bool wandering = false);
    // A log of one line of 50 MiB that is no record (a file pasted into the
    // log, say), and no line end.
    static QString longLineLog();
    // The weight of record i of a wandering log.
    static double wanderingKg(qint64 i) { return 58 + double((i * 7919) % 50) / 10; }
    // Reads the log at path whole and parses every record, as the history
    // window's table and chart need: the floor of opening a long log. Gives
    // the number of records.
    static qsizetype readAndParse(const QString& path);

    // Copies the file at from to to in 1 MiB steps and flushes the copy: the
    // floor of any write of a file that is to survive a power cut.
    static void copyAndFsync(const QString& from, const QString& to);
    // Sets the weight of row to 60.1 or 60.2 by turns (other says which),
    // so that the log keeps its size.
    static void correctByTurns(LogHistory& history, qsizetype row, bool& other);

    // The middle of values, or the mean of the two in the middle; 0 for none.
    static double median(std::vector<double> values);
};
