/*
 * Turns decimal text or a double into whole hundredths and writes hundredths back as text. The
 * text parser gathers digits and a power of ten, applies the unit's factor in 128-bit integers and
 * rounds only once, at the end, so no binary fraction enters the result. Results are capped at
 * kHugeHundredths in size; text that isn't wholly a number gives nullopt, not 0.
 */
#include "Hundredths.h"

#include "DecimalDigits.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// More digits than any measurement carries; the rest only ever moves the
// value by less than a millionth of its last kept digit.
constexpr int kMaxDigits = 19;
// 10^36 still fits the 128 bits the sums are worked in.
constexpr int kMaxExponent = 36;

__extension__ typedef unsigned __int128 Wide;

Wide power10(int n)
{
    Wide p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

} // namespace

std::optional<qint64> DecimalHundredths(QByteArrayView text, UnitFactor unit)
{
    if (qint64 plain = 0; unit == kSameUnit && PlainHundredths(text, plain))
        return plain;
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // value = digits * 10^exponent
    quint64 digits = 0;
    int kept = 0;
    int exponent = 0;
    int seen = 0;
    bool separator = false;
    for (; i < n; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            ++seen;
            // Leading zeros don't use up the 19 digits, which always fit 64 bits. Past that limit
            // a whole-number digit still raises the exponent, while a fraction digit is dropped.
            if (kept < kMaxDigits) {
                if (digits != 0 || c != '0') {
                    digits = digits * 10 + quint64(c - '0');
                    ++kept;
                }
                if (separator)
                    --exponent;
            } else if (!separator) {
                ++exponent;
            }
        } else if ((c == '.' || c == ',') && !separator) {
            separator = true;
        } else {
            break;
        }
    }
    if (seen == 0)
        return std::nullopt;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool down = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            down = text[i] == '-';
            ++i;
        }
        int power = 0;
        const qsizetype start = i;
        // Capped at each step, so a long exponent can't overflow the int.
        for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
            power = std::min(power * 10 + (text[i] - '0'), 10 * kMaxExponent);
        if (i == start)
            return std::nullopt;
        exponent += down ? -power : power;
    }
    if (i != n)
        return std::nullopt;
    if (digits == 0)
        return 0;

    // hundredths = digits * numerator * 10^(exponent + 2 - decimals)
    Wide value = Wide(digits) * Wide(unit.numerator);
    // With numerator 1 and decimals 0, "60.456" is 60456 with exponent -3: shift is -1, and 60456
    // / 10 rounds to 6046.
    const int shift = exponent + 2 - unit.decimals;
    qint64 result = 0;
    if (shift >= 0) {
        const Wide limit = kHugeHundredths;
        // Stopping at the limit keeps the product within 128 bits however large the shift.
        for (int s = 0; s < shift && value < limit; ++s)
            value *= 10;
        result = qint64(std::min(value, limit));
    } else if (-shift > kMaxExponent) {
        result = 0;
    } else {
        const Wide divisor = power10(-shift);
        const Wide whole = value / divisor;
        const Wide rest = value % divisor;
        // The sign is still apart here, so halves round away from zero for negative values too.
        const Wide rounded = whole + (rest * 2 >= divisor ? 1 : 0);
        result = qint64(std::min<Wide>(rounded, kHugeHundredths));
    }
    return negative ? -result : result;
}

qint64 PositiveHundredths(double value)
{
    // Written as a negation so that NaN also gives 0.
    if (!(value > 0) || !std::isfinite(value))
        return 0;
    return std::llround(std::min(value * 100, double(kHugeHundredths)));
}

QByteArray HundredthsText(qint64 hundredths)
{
    char text[kMostHundredthsChars];
    return QByteArray(text, WriteHundredths(text, hundredths) - text);
}

char* WriteHundredths(char* to, qint64 hundredths)
{
    // Negated as unsigned, since the lowest qint64 has no positive counterpart.
    const quint64 magnitude = hundredths < 0 ? 0 - quint64(hundredths) : quint64(hundredths);
    if (hundredths < 0)
        *to++ = '-';
    to = DecimalDigits::write(to, magnitude / 100);
    const unsigned cents = unsigned(magnitude % 100);
    if (cents != 0) {
        *to++ = '.';
        *to++ = char('0' + cents / 10);
        // A trailing zero is left out: 6050 gives "60.5", 6005 "60.05" and 6000 "60".
        if (cents % 10 != 0)
            *to++ = char('0' + cents % 10);
    }
    return to;
}
