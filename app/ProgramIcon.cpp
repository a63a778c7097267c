#include "ProgramIcon.h"

#include <QImageReader>

QPixmap ProgramIcon::pixmap()
{
    // An image, not a pixmap: it may outlive the application object.
    static const QImage decoded = [] {
        QImageReader reader(QStringLiteral(":/brelvik/brelvik.png"), QByteArrayLiteral("png"));
        // Only a plugin that names PNG itself is asked, and there is none.
        reader.setAutoDetectImageFormat(false);
        return reader.read();
    }();
    return QPixmap::fromImage(decoded);
}

QIcon ProgramIcon::icon()
{
    return QIcon(pixmap());
}
