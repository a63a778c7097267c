#include "LegacyText.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

// What a message has room for, more than any quotes.
constexpr qsizetype kMostShownChars = 200;

// bytes read as UTF-8, else as Windows-31J into text; false when the latter has bytes it does not read either.
bool decodeLegacy(QByteArrayView bytes, QString& text)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    text = utf8.decode(bytes);
    if (!utf8.hasError())
        return true;
    QStringDecoder cp932("windows-31j", QStringConverter::Flag::Stateless);
    text = cp932.decode(bytes);
    return !cp932.hasError();
}

} // namespace

QString DecodeLegacyText(QByteArrayView bytes)
{
    QString text;
    decodeLegacy(bytes, text);
    return text;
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

QString DecodeShownText(QByteArrayView bytes)
{
    QString text;
    if (decodeLegacy(bytes, text))
        return text;
    text.clear();
    for (qsizetype at = 0; at < bytes.size();) {
        if (text.size() >= kMostShownChars) {
            text += u'…';
            break;
        }
        // The longest UTF-8 character that starts here, if one does.
        qsizetype length = 0;
        for (qsizetype n = std::min<qsizetype>(4, bytes.size() - at); n > 0 && length == 0; --n) {
            QStringDecoder one(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
            const QString c = one.decode(bytes.sliced(at, n));
            if (!one.hasError() && c.size() <= 2 && (c.size() == 1 || c[0].isHighSurrogate()))
                length = n;
        }
        if (length > 0) {
            text += QString::fromUtf8(bytes.sliced(at, length));
            at += length;
        } else {
            text += QStringLiteral("\\x%1").arg(uchar(bytes[at]), 2, 16, QLatin1Char('0'));
            ++at;
        }
    }
    return text;
}
