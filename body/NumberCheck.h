#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// How a typed height or weight reads as a number. Only decimal forms count
// (sign, digits with an optional point, optional exponent): "inf", "nan" and
// hexadecimal are not numbers. The full stop is the decimal point whatever the
// user's locale.
enum NumberCheckResult {
    NumberOk = 0,       // a number >= 0, or the empty text
    NumberNegative = 1, // a number below 0
    NumberNotNumeric = 2 // something is left unread behind the number
};

// Classifies text as strtod would under the C locale: leading white space is
// skipped, and anything left behind the number makes it not numeric.
int CheckNumber(const QString& text);

// The value read from the front of text, 0 when no number starts it.
double ReadNumber(const QString& text);

// The value of a text that is only digits with at most one full stop among
// or before them and at most 15 digits, as ReadNumber gives it, without the
// work of the general reading; none for any other text.
std::optional<double> PlainDecimal(QByteArrayView text);

// value rounded to single precision; a value beyond the float range becomes
// an infinity of its sign instead of undefined behaviour.
float ToSingle(double value);
