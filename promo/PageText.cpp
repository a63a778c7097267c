/*
 * Cuts on the raw bytes, so nothing after a zero influences decoding.
 */
#include "PageText.h"

#include "LegacyText.h"

QString DecodePageText(const QByteArray& body)
{
    const qsizetype zero = body.indexOf('\0');
    return DecodeLegacyText(zero < 0 ? QByteArrayView(body) : QByteArrayView(body).first(zero));
}
