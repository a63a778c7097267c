/*
 * Finds a BMI's class by its index in the table of lower bounds, so the table and the enum must
 * keep the same order.
 */
#include "BmiClass.h"

#include <cmath>
#include <iterator>

std::optional<BmiClass> ClassifyBmi(double bmi)
{
    // NaN fails every comparison and would otherwise end up as Underweight.
    if (std::isnan(bmi))
        return std::nullopt;
    // The highest class whose lower bound bmi reaches; below 18.5 the lowest.
    for (int i = int(std::size(kBmiClassLowerBounds)) - 1; i > 0; --i) {
        // 27 fails 40, 35 and 30, then reaches 25 at index 2, Obese1.
        if (bmi >= kBmiClassLowerBounds[i])
            return BmiClass(i);
    }
    return BmiClass::Underweight;
}

QString BmiClassText(BmiClass bmiClass)
{
    switch (bmiClass) {
    case BmiClass::Underweight:
        return QStringLiteral("低体重");
    case BmiClass::Normal:
        return QStringLiteral("普通体重");
    case BmiClass::Obese1:
        return QStringLiteral("肥満（1度）");
    case BmiClass::Obese2:
        return QStringLiteral("肥満（2度）");
    case BmiClass::Obese3:
        return QStringLiteral("肥満（3度）");
    case BmiClass::Obese4:
        return QStringLiteral("肥満（4度）");
    }
    return QString();
}
