#pragma once

#include <QByteArray>
#include <QStringList>

// The rows that the promotion box shows for the body of the text page. The
// four characters \r\n (backslashes included) stand for a line break; the
// box breaks lines only at CR LF, so a lone CR or LF does not start a row and
// is left out of the row's text. Always at least one row.
QStringList PromoTextLines(const QByteArray& body);
