#pragma once

#include "DataCheck.h"

#include <QString>

// The six messages that answer a height or weight the program cannot take,
// and their caption: the same words wherever a number is typed, in the main
// dialog or in a corrected record of the history.
class DataErrorTexts
{
public:
    // The message that answers error (no height for None, as the checks never pass it).
    static const QString& text(DataErrorKind error);

    static const QString kHeightNegative;
    static const QString kHeightNotNumeric;
    static const QString kWeightNegative;
    static const QString kWeightNotNumeric;
    static const QString kWeightMissing;
    static const QString kHeightMissing;
    static const QString kCaption;
};
