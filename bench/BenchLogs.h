#pragma once

#include <QString>
#include <QTemporaryDir>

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
};
