/*
 * Reads a height through AsciiNumber, ReadNumber and ToSingle in turn; a number beyond the float
 * range comes out infinite there and so counts as unknown.
 */
#include "StoredHeight.h"

#include "AsciiNumber.h"
#include "Hundredths.h"
#include "NumberCheck.h"

#include <algorithm>
#include <cmath>

std::optional<float> StoredHeight::read(const QString& text)
{
    const float cm = ToSingle(ReadNumber(AsciiNumber(text)));
    if (!(cm > 0) || !std::isfinite(cm))
        return std::nullopt;
    return cm;
}

qint64 StoredHeight::hundredths(float cm)
{
    if (!(cm > 0) || !std::isfinite(cm))
        return 0;
    return std::llround(std::min(double(cm) * 100, double(kHugeHundredths)));
}
