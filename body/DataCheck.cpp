/*
 * Height and weight share one check, which differs only in the error kinds passed in. The text's
 * form is judged first, and zero counts as missing only once that passes.
 */
#include "DataCheck.h"

#include "NumberCheck.h"

namespace {

CheckedNumber checked(const QString& text, DataErrorKind negative, DataErrorKind notNumeric, DataErrorKind missing)
{
    // Read before the verdict, so that a refused text still hands its value back with the error.
    const float value = ToSingle(ReadNumber(text));
    switch (CheckNumber(text)) {
    case NumberNegative:
        return {negative, value};
    case NumberNotNumeric:
        return {notNumeric, value};
    default:
        return {value == 0 ? missing : DataErrorKind::None, value};
    }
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

bool IsMalformed(DataErrorKind error)
{
    // The missing kinds and None give false.
    return error == DataErrorKind::HeightNegative || error == DataErrorKind::HeightNotNumeric
        || error == DataErrorKind::WeightNegative || error == DataErrorKind::WeightNotNumeric;
}
