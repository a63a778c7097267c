#include "Bmi.h"

#include "NumberCheck.h"

float ComputeBmi(float weightKg, float heightCm)
{
    const double metres = double(heightCm) / 100;
    return ToSingle(double(weightKg) / (metres * metres));
}

QString FormatBmi(float bmi)
{
    // QString::asprintf formats numbers in the C locale.
    return QString::asprintf("%4.3f", double(bmi));
}
