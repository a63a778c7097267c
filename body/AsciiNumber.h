#pragma once

#include <QString>

// typed with the full-width forms that Japanese input methods give for
// numbers read as their ASCII forms: the digits ０ to ９, the full stop ．,
// plus ＋ and minus －, and the minus sign − (U+2212). Every other character
// stays as it is, one character for one, so positions in the text still hold.
QString AsciiNumber(const QString& typed);
