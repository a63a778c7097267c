/*
 * Turns BMI limits into weights for one height by solving BMI = kg / m² for kg. Each band ends
 * where the next begins, so the bands leave no gap between them.
 */
#include "BmiBands.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kStandardBmi = 22;

double kgAt(double bmi, double heightCm)
{
    const double metres = heightCm / 100;
    // At 170 cm a BMI of 18.5 gives 18.5 * 1.7 * 1.7 = 53.465 kg.
    return bmi * metres * metres;
}

} // namespace

QList<BmiBand> BmiBandsForHeight(double heightCm)
{
    if (!std::isfinite(heightCm) || heightCm <= 0)
        return {};
    struct Class {
        const char16_t* name;
        double lowerBmi;
    };
    static const Class classes[] = {
        {u"低体重", 0},        {u"普通体重", 18.5},   {u"肥満（1度）", 25},
        {u"肥満（2度）", 30}, {u"肥満（3度）", 35}, {u"肥満（4度）", 40},
    };
    QList<BmiBand> bands;
    const qsizetype count = std::size(classes);
    for (qsizetype i = 0; i < count; ++i) {
        // The last class has no successor: its upper limit is infinite, and stays so in kg.
        const double upper = i + 1 < count ? classes[i + 1].lowerBmi : std::numeric_limits<double>::infinity();
        bands.append({QString::fromUtf16(classes[i].name), classes[i].lowerBmi, upper,
                      kgAt(classes[i].lowerBmi, heightCm), kgAt(upper, heightCm)});
    }
    return bands;
}

double StandardWeightKg(double heightCm)
{
    return kgAt(kStandardBmi, heightCm);
}
