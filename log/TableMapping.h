#pragma once

#include <QtGlobal>

// The columns a table is read by, as the user chose them in the preview; -1 for 「なし」.
struct TableMapping {
    int date = -1, time = -1, weight = -1, height = -1, unit = -1; // unit: a column naming kg/lb per row
    enum class Weight : quint8 { Auto, Kilograms, Pounds } weightUnit = Weight::Auto;
    enum class Height : quint8 { Auto, Centimetres, Metres, Inches } heightUnit = Height::Auto;
    bool operator==(const TableMapping&) const = default;
};
