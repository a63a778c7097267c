#include "Bmi.h"

#include "NumberCheck.h"

#include <cmath>

float ComputeBmi(float weightKg, float heightCm)
{
    const double metres = double(heightCm) / 100;
    return ToSingle(double(weightKg) / (metres * metres));
}

QString FormatBmi(float bmi)
{
    const double value = bmi;
    // A float that lies exactly halfway between two thousandths (160 cm and
    // 52 kg give 20.3125) rounds away from zero, as the Windows runtime that
    // earlier versions were built with printed it, not to the even neighbour
    // as glibc's printf does. 2000 times a float is exact in a double, and it
    // is an odd integer exactly at such a tie.
    const double doubled = value * 2000;
    if (std::isfinite(doubled) && std::trunc(doubled) == doubled && std::fmod(doubled, 2.0) != 0) {
        // The nearest double to that thousandth prints as it, far from any tie.
        const double thousandths = std::copysign((std::fabs(doubled) + 1) / 2, value);
        return QString::asprintf("%4.3f", thousandths / 1000);
    }
    // QString::asprintf formats numbers in the C locale.
    return QString::asprintf("%4.3f", value);
}
