#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// Weights and heights as records store them: hundredths of a kilogram or of a
// centimetre, read exactly from the digits written, so that 70.345 rounds to
// 70.35 as a person rounds it and not by its nearest binary value.

// The size of a unit in the unit a record stores: numerator / 10^decimals
// kilograms (or centimetres).
struct UnitFactor {
    qint64 numerator = 1;
    int decimals = 0;

    friend constexpr bool operator==(const UnitFactor&, const UnitFactor&) = default;
};

inline constexpr UnitFactor kSameUnit{1, 0};
inline constexpr UnitFactor kPoundInKg{45359237, 8}; // the international pound
inline constexpr UnitFactor kMetreInCm{100, 0};
inline constexpr UnitFactor kInchInCm{254, 2};
inline constexpr UnitFactor kFootInCm{3048, 2};

// Magnitudes beyond any body's are held at this, so that no sum overflows.
inline constexpr qint64 kHugeHundredths = 1'000'000'000'000'000;

// text as a decimal number in unit, times 100 and rounded half away from
// zero: an optional sign, digits with at most one decimal separator (a full
// stop or a comma) among or before them, and an optional exponent (e-3, E+2).
// Nothing else, not even a blank. None when text is no such number.
std::optional<qint64> DecimalHundredths(QByteArrayView text, UnitFactor unit = kSameUnit);

// A measurement in hundredths of its unit, rounded half away from zero; 0 for
// one not above 0 or not finite, which no record can hold.
qint64 PositiveHundredths(double value);

// DecimalHundredths of the text most weights and heights are, in the unit a
// record stores: up to twelve digits and separators, at most two decimals.
// False for any other text, which DecimalHundredths then reads. Inline, as
// files of millions of rows read two such numbers a row.
inline bool PlainHundredths(QByteArrayView text, qint64& hundredths)
{
    const qsizetype n = text.size();
    if (n == 0 || n > 12)
        return false;
    qint64 value = 0;
    int decimals = -1;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            decimals += decimals >= 0 ? 1 : 0;
        } else if ((c == '.' || c == ',') && decimals < 0) {
            decimals = 0;
        } else {
            return false;
        }
    }
    // A separator alone is no number.
    if (decimals > 2 || (decimals == 0 && n == 1))
        return false;
    hundredths = decimals <= 0 ? value * 100 : decimals == 1 ? value * 10 : value;
    return true;
}

// At most two decimals and no trailing zeros: 7035 is "70.35", 7030 "70.3",
// 7000 "70". The full stop is the decimal point.
QByteArray HundredthsText(qint64 hundredths);
// The same written at to, which has room for kMostHundredthsChars; gives the end.
inline constexpr int kMostHundredthsChars = 24;
char* WriteHundredths(char* to, qint64 hundredths);
