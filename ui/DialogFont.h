#pragma once

#include <QFont>

// The fonts of the program's windows. The main dialog and its boxes keep
// the one their templates were laid out for (get()); the windows that are
// read at length, the history, its preview and the missed-day dialog, take
// the desktop's (desktop()), so that they read as the rest of the desktop.
class DialogFont
{
public:
    // The font the dialogs were laid out for, or an installed Japanese font in its place.
    static QFont get();
    // The desktop's general font, at least kLeastPoints.
    static QFont desktop();
    // font, made kLeastPoints where it is smaller. A font sized in pixels is
    // measured at the screen's resolution.
    static QFont readable(QFont font);

    static constexpr double kLeastPoints = 9;
};
