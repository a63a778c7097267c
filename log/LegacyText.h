#pragma once

#include <QByteArrayView>
#include <QString>

// Bytes written by this program or by its Windows forerunner, as text: valid
// UTF-8 reads as UTF-8, anything else as Windows-31J, the code page of the
// older logs and pages.
QString DecodeLegacyText(QByteArrayView bytes);
