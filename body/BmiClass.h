#pragma once

#include <QString>

#include <optional>

// The classes of the Japan Society for the Study of Obesity. Each runs from
// its lower bound up to, but not including, the next class's bound.
enum class BmiClass {
    Underweight, // below 18.5
    Normal,      // from 18.5
    Obese1,      // from 25
    Obese2,      // from 30
    Obese3,      // from 35
    Obese4,      // from 40
};

// Where each class begins, in the order of BmiClass; the lowest from 0.
inline constexpr double kBmiClassLowerBounds[] = {0, 18.5, 25, 30, 35, 40};

// The class of bmi; none for a value that is not a number.
std::optional<BmiClass> ClassifyBmi(double bmi);

// 低体重, 普通体重, 肥満（1度） … 肥満（4度）.
QString BmiClassText(BmiClass bmiClass);
