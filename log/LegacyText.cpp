/*
 * Tries UTF-8 first, windows-31j only after an error.
 */
#include "LegacyText.h"

#include <QStringDecoder>

QString DecodeLegacyText(QByteArrayView bytes)
{
    // Stateless, so a sequence cut short at the end counts as an error.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder cp932("windows-31j", QStringConverter::Flag::Stateless);
    return cp932.decode(bytes);
}
