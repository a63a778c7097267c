#include "NumberCheck.h"

#include <QByteArray>

#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {

bool isCSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

struct Scan {
    qsizetype begin = 0; // first character of the number
    qsizetype end = 0;   // one past its last; equals begin when there is none
};

// Finds the longest decimal number at the front of text, after white space.
Scan scanNumber(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isCSpace(text[i]))
        ++i;
    const qsizetype begin = i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return {0, 0};
    // An exponent counts only when at least one digit follows it.
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return {begin, i};
}

// strtod under the C locale gives the correctly rounded value, with 0 on
// underflow and HUGE_VAL on overflow, independent of the user's LC_NUMERIC.
double convert(const QString& text, Scan scan)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const QByteArray ascii = text.mid(scan.begin, scan.end - scan.begin).toLatin1();
    return strtod_l(ascii.constData(), nullptr, cLocale);
}

} // namespace

int CheckNumber(const QString& text)
{
    const Scan scan = scanNumber(text);
    // With no number read nothing is consumed, not even the leading blanks.
    const qsizetype consumed = scan.end == scan.begin ? 0 : scan.end;
    if (consumed != text.size())
        return NumberNotNumeric;
    const double value = scan.end == scan.begin ? 0.0 : convert(text, scan);
    return value >= 0 ? NumberOk : NumberNegative;
}

double ReadNumber(const QString& text)
{
    const Scan scan = scanNumber(text);
    return scan.end == scan.begin ? 0.0 : convert(text, scan);
}

std::optional<double> ReadPlainNumber(QByteArrayView text)
{
    if (text.isEmpty() || text.front() == '.' || text.back() == '.')
        return std::nullopt;
    bool point = false;
    for (const char c : text) {
        if (c == '.') {
            if (point)
                return std::nullopt;
            point = true;
        } else if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

float ToSingle(double value)
{
    // Half a unit in the last place above FLT_MAX is where rounding reaches
    // infinity: 2^128 - 2^103 + 2^103.
    constexpr double limit = double(FLT_MAX) + 0x1p103;
    if (std::isnan(value))
        return NAN;
    if (std::fabs(value) >= limit)
        return std::copysign(INFINITY, float(value > 0 ? 1 : -1));
    return float(value);
}
