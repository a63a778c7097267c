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

// A height or weight text checked as the Add checks it: the data error that
// answers it, if any, and the value read as far as it reads as a number (the
// height input takes even a height it warns about). A correction never stores
// a text the Add would have refused, and it refuses a negative or non-numeric
// height too, where the height input only warns about it.
struct CheckedNumber {
    DataErrorKind error = DataErrorKind::None;
    float value = 0;
};

CheckedNumber CheckHeightText(const QString& text);
CheckedNumber CheckWeightText(const QString& text);

// A negative or non-numeric text, as against a value that is missing or 0.
bool IsMalformed(DataErrorKind error);
