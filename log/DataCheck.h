#pragma once

#include <QString>

// The six data errors of the measurement entry, as plain values, so that a
// correction made outside the main dialog is checked and answered the same way.
enum class DataErrorKind {
    None,
    HeightNegative,
    HeightNotNumeric,
    WeightNegative,
    WeightNotNumeric,
    WeightMissing,
    HeightMissing,
};

// A height or weight text as a correction takes it: the value read as the Add
// reads it, or the data error that refuses it. A correction never stores a
// text the Add would have refused: a negative or non-numeric height is
// refused here, where the height input only warns about it.
struct CheckedNumber {
    DataErrorKind error = DataErrorKind::None;
    float value = 0;
};

CheckedNumber CheckHeightText(const QString& text);
CheckedNumber CheckWeightText(const QString& text);
