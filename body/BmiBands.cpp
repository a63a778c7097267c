/*
 * Turns the BMI class bounds into weight ranges by solving the BMI formula for kilograms.
 */
#include "BmiBands.h"

#include "BmiClass.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace {

constexpr double kStandardBmi = 22;

double kgAt(double bmi, double heightCm)
{
    const double metres = heightCm / 100;
    return bmi * metres * metres;
}

} // namespace

QList<BmiBand> BmiBandsForHeight(double heightCm)
{
    // NaN needs the isfinite test, since it would pass the comparison with 0.
    if (!std::isfinite(heightCm) || heightCm <= 0)
        return {};
    const auto& lowerBmi = kBmiClassLowerBounds;
    QList<BmiBand> bands;
    const qsizetype count = std::size(lowerBmi);
    for (qsizetype i = 0; i < count; ++i) {
        // Each band ends where the next begins: at 170 cm, Normal runs from 53.465 to 72.25 kg.
        // Infinity stays infinite in kilograms.
        const double upper = i + 1 < count ? lowerBmi[i + 1] : std::numeric_limits<double>::infinity();
        bands.append({BmiClassText(BmiClass(i)), lowerBmi[i], upper, kgAt(lowerBmi[i], heightCm),
                      kgAt(upper, heightCm)});
    }
    return bands;
}

double StandardWeightKg(double heightCm)
{
    return kgAt(kStandardBmi, heightCm);
}
