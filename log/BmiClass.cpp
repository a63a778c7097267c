/*
 * Finds a BMI's class by testing rising upper limits, and gives each class its Japanese name.
 */
#include "BmiClass.h"

#include <cmath>

std::optional<BmiClass> ClassifyBmi(double bmi)
{
    // NaN fails every comparison below and would otherwise end as Obese4.
    if (std::isnan(bmi))
        return std::nullopt;
    // A limit belongs to the class above it: 18.5 is Normal, 25 is Obese1.
    if (bmi < 18.5)
        return BmiClass::Underweight;
    if (bmi < 25)
        return BmiClass::Normal;
    if (bmi < 30)
        return BmiClass::Obese1;
    if (bmi < 35)
        return BmiClass::Obese2;
    if (bmi < 40)
        return BmiClass::Obese3;
    return BmiClass::Obese4;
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
