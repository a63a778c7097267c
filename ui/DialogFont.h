#pragma once

#include <QFont>

// The font every window of the program uses: the one its dialogs were laid
// out for, or an installed Japanese font in its place.
class DialogFont
{
public:
    static QFont get();
};
