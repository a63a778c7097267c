#include "Bmi.h"

#include "DecimalDigits.h"
#include "NumberCheck.h"

#include <cmath>
#include <cstring>

float ComputeBmi(float weightKg, float heightCm)
{
    const double metres = double(heightCm) / 100;
    return ToSingle(double(weightKg) / (metres * metres));
}

QByteArray BmiText(float bmi)
{
    char text[kMostBmiChars];
    return QByteArray(text, WriteBmi(text, bmi) - text);
}

char* WriteBmi(char* to, float bmi)
{
    const double value = bmi;
    // A float times 1000 is exact in a double (24 bits and 7), so rounding it
    // to a whole number rounds the float's exact value to thousandths. Halfway
    // (160 cm and 52 kg give 20.3125) goes away from zero, as the Windows
    // runtime that earlier versions were built with printed it, not to the
    // even neighbour as glibc's printf does.
    const double thousandths = value * 1000;
    if (!std::isfinite(thousandths) || std::fabs(thousandths) >= 1e15) {
        // Beyond any body: as printf shows it, in the C locale as Qt formats.
        const QByteArray text = QString::asprintf("%4.3f", value).toLatin1().left(kMostBmiChars);
        std::memcpy(to, text.constData(), size_t(text.size()));
        return to + text.size();
    }
    // Below 2^50 a half is added exactly, so this rounds halfway up.
    const auto rounded = quint64(std::fabs(thousandths) + 0.5);
    // printf's sign: a negative value keeps it, also where it shows as 0.
    if (std::signbit(value))
        *to++ = '-';
    to = DecimalDigits::write(to, rounded / 1000);
    const unsigned fraction = unsigned(rounded % 1000);
    *to++ = '.';
    *to++ = char('0' + fraction / 100);
    return DecimalDigits::writeTwo(to, fraction % 100);
}

QString FormatBmi(float bmi)
{
    return QString::fromLatin1(BmiText(bmi));
}
