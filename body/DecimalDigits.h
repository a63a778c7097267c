#pragma once

#include <QtGlobal>

#include <cstring>

// Whole numbers written as decimal digits at a char pointer, two at a time:
// records are written by the tens of thousands, and this is most of the work.
namespace DecimalDigits {

inline constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                 "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                 "8081828384858687888990919293949596979899";

// value from 0 to 99 as two digits; gives the end.
inline char* writeTwo(char* to, unsigned value)
{
    std::memcpy(to, kPairs + 2 * value, 2);
    return to + 2;
}

// How many digits value has.
inline int length(quint64 value)
{
    int n = 1;
    for (; value >= 10000; value /= 10000)
        n += 4;
    return n + (value >= 10) + (value >= 100) + (value >= 1000);
}

// value as digits without leading zeros; gives the end.
inline char* write(char* to, quint64 value)
{
    char* const end = to + length(value);
    char* at = end;
    while (value >= 100) {
        at -= 2;
        std::memcpy(at, kPairs + 2 * (value % 100), 2);
        value /= 100;
    }
    if (value >= 10)
        std::memcpy(at - 2, kPairs + 2 * value, 2);
    else
        at[-1] = char('0' + value);
    return end;
}

} // namespace DecimalDigits
