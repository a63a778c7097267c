#include "PromoText.h"

#include "PageText.h"

QStringList PromoTextLines(const QByteArray& body)
{
    // Replaced in decoded text, so a double-byte character ending in 0x5C
    // (such as "ソ") is one character and never begins an escape.
    QString text = DecodePageText(body);
    text.replace(QLatin1String("\\r\\n"), QLatin1String("\r\n"));

    QStringList rows = text.split(QLatin1String("\r\n"));
    for (QString& row : rows) {
        row.remove(QLatin1Char('\r'));
        row.remove(QLatin1Char('\n'));
    }
    return rows;
}
