#pragma once

#include <QByteArrayView>
#include <QString>

// Bytes written by this program or by its Windows forerunner, as text: valid
// UTF-8 reads as UTF-8, anything else as Windows-31J, the code page of the
// older logs and pages.
QString DecodeLegacyText(QByteArrayView bytes);

// The first chars characters of bytes read the same way, and "…" after them
// when more follow. Only the bytes that can hold them are looked at, so a
// line of many megabytes is named as fast as a short one; which encoding it
// is in is told by those bytes.
QString DecodeLegacyTextStart(QByteArrayView bytes, qsizetype chars);

// Bytes of another program's file as a message quotes them: as
// DecodeLegacyText reads them where UTF-8 or Windows-31J reads them all;
// otherwise the UTF-8 in them as text and every other byte as \xff, so that
// no byte is dropped or shown as a character it is not (and only the start
// of such bytes, "…" after it, as no message quotes more).
QString DecodeShownText(QByteArrayView bytes);
