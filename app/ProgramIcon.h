#pragma once

#include <QIcon>
#include <QPixmap>

// The program's icon, the 32 × 32 PNG in the resources. Decoded by Qt's own
// PNG reader, told the format: left to guess it, QImageReader loads every
// image format plugin there is (GIF, JPEG, ICO, SVG and Qt Svg with it) to
// ask each whether it reads PNG, at every start, for one small picture.
class ProgramIcon
{
public:
    // Decoded once, on first use; the GUI thread only.
    static QPixmap pixmap();
    static QIcon icon();
};
