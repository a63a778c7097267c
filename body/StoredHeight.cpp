#include "StoredHeight.h"

#include "NumberCheck.h"

#include <QString>

double StoredHeightCm(QByteArrayView field)
{
    // The way the program writes a height, read without making a text: a log
    // of years opens with its chart at once.
    if (const std::optional<double> plain = ReadPlainNumber(field))
        return *plain;
    // Only ASCII can be part of a number: the bytes of any encoding read alike.
    return ReadNumber(QString::fromLatin1(field));
}
