#pragma once

#include <QString>

// The pictures Qt's Fusion style loads by name while it paints, here the
// frame of a group box, put into the pixmap cache ahead, decoded by Qt's own
// PNG reader. Loaded by the style itself, each would go through
// QImageReader's guess of its format, which loads every image format plugin
// there is (GIF, JPEG, ICO, SVG, and Qt Svg with it) at the first paint.
// Should a Qt version key its cache otherwise, the style loads them as before.
class StylePixmaps
{
public:
    // The GUI thread, once the application object is made.
    static void prime();
    // The key QPixmap::load() gives a file in the pixmap cache.
    static QString cacheKey(const QString& path);
};
