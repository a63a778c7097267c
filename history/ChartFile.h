#pragma once

#include <QString>

class WeightChart;

// A chart written to a file as it is shown on screen: a PNG picture at twice
// its pixels for a name ending in .png, a vector PDF of the same size
// otherwise. The file is replaced whole or not at all.
class ChartFile
{
public:
    // Throws FileError when the file cannot be opened or written.
    static void write(WeightChart& chart, const QString& path);
};
