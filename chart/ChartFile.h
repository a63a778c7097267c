#pragma once

#include <QString>

class HistoryChart;

// The chart's page written to a file, the same page as printed (heading with
// the dates covered, the chart with its legend, the summary) at the size the
// chart has on screen: a PNG picture at twice its pixels for a name ending in
// .png, a vector PDF of that size otherwise. The file is replaced whole or
// not at all.
class ChartFile
{
public:
    // Throws FileError when the file cannot be opened or written.
    static void write(HistoryChart& chart, const QString& path);
};
