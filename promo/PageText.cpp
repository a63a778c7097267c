#include "PageText.h"

#include <QStringDecoder>

QString DecodePageText(const QByteArray& body)
{
    const qsizetype zero = body.indexOf('\0');
    const QByteArrayView text = zero < 0 ? QByteArrayView(body) : QByteArrayView(body).first(zero);

    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString decoded = utf8.decode(text);
    if (!utf8.hasError())
        return decoded;

    QStringDecoder cp932("windows-31j", QStringConverter::Flag::Stateless);
    return cp932.decode(text);
}
