#pragma once

#include <QByteArray>
#include <QString>

// BMI = weight / ((height / 100) * (height / 100)), worked in double precision
// from the single-precision inputs and stored back in single precision, so the
// figure matches what earlier versions of the program wrote into the log.
float ComputeBmi(float weightKg, float heightCm);

// "%4.3f" with a full stop, whatever the user's locale. A value exactly
// halfway between two thousandths rounds away from zero: 39.0625 is "39.063".
QString FormatBmi(float bmi);
// The same as the bytes a record holds.
QByteArray BmiText(float bmi);
// The same written at to, which has room for kMostBmiChars; gives the end.
inline constexpr int kMostBmiChars = 64;
char* WriteBmi(char* to, float bmi);
