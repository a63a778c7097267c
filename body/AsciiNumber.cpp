/*
 * Converts a copy of the text one character at a time, so the caller's string is unchanged.
 */
#include "AsciiNumber.h"

namespace {

QChar asciiForm(QChar c)
{
    const char16_t u = c.unicode();
    // Both digit runs are contiguous: ５ is 5 past ０, giving '5'.
    if (u >= u'０' && u <= u'９')
        return QChar(u'0' + (u - u'０'));
    switch (u) {
    case u'．':
        return u'.';
    case u'＋':
        return u'+';
    case u'－':
    case u'\u2212':
        return u'-';
    default:
        return c;
    }
}

} // namespace

QString AsciiNumber(const QString& typed)
{
    QString ascii = typed;
    for (QChar& c : ascii)
        c = asciiForm(c);
    return ascii;
}
