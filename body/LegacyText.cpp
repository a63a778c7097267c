#include "LegacyText.h"

#include <QStringDecoder>

#include <algorithm>

QString DecodeLegacyText(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder cp932("windows-31j", QStringConverter::Flag::Stateless);
    return cp932.decode(bytes);
}

QString DecodeLegacyTextStart(QByteArrayView bytes, qsizetype chars)
{
    // A character takes at most 4 bytes in UTF-8, 2 in Windows-31J.
    const QByteArrayView start = bytes.first(std::min(bytes.size(), chars * 4));
    // Not stateless: a character cut at the end of start is held back, not
    // taken for a fault of the encoding.
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8.decode(start);
    if (utf8.hasError()) {
        QStringDecoder cp932("windows-31j");
        text = cp932.decode(start);
    }
    if (text.size() <= chars && start.size() == bytes.size())
        return text;
    if (text.size() > chars)
        text.truncate(text[chars - 1].isHighSurrogate() ? chars - 1 : chars);
    return text + u'…';
}
