/*
 * Checks height and weight texts by one routine, which is handed the error kinds to answer with.
 * Whenever an error is set, the value is 0.
 */
#include "DataCheck.h"

#include "NumberCheck.h"

namespace {

CheckedNumber checked(const QString& text, DataErrorKind negative, DataErrorKind notNumeric, DataErrorKind missing)
{
    switch (CheckNumber(text)) {
    case NumberNegative:
        return {negative, 0};
    case NumberNotNumeric:
        return {notNumeric, 0};
    default:
        break;
    }
    const float value = ToSingle(ReadNumber(text));
    // Zero is tested on the single-precision value that is handed back, and counts as a missing
    // measurement, not as a number.
    return {value == 0 ? missing : DataErrorKind::None, value};
}

} // namespace

CheckedNumber CheckHeightText(const QString& text)
{
    return checked(text, DataErrorKind::HeightNegative, DataErrorKind::HeightNotNumeric,
                   DataErrorKind::HeightMissing);
}

CheckedNumber CheckWeightText(const QString& text)
{
    return checked(text, DataErrorKind::WeightNegative, DataErrorKind::WeightNotNumeric,
                   DataErrorKind::WeightMissing);
}
