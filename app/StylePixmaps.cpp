#include "StylePixmaps.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>

#include <cstring>

namespace {

const char* const kFusionPictures[] = {":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"};

// As Qt's cache keys write a number: its bytes in memory order, each low
// digit first.
template <typename T>
QString hex(T value)
{
    static const char digits[] = "0123456789abcdef";
    unsigned char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    QString text;
    text.reserve(2 * int(sizeof value));
    for (const unsigned char b : bytes) {
        text += QLatin1Char(digits[b & 0xf]);
        text += QLatin1Char(digits[b >> 4]);
    }
    return text;
}

} // namespace

QString StylePixmaps::cacheKey(const QString& path)
{
    const QFileInfo info(path);
    // The last number is the pixmap's kind, 0 for a pixmap.
    return QStringLiteral("qt_pixmap") + info.absoluteFilePath() + hex(uint(info.lastModified().toSecsSinceEpoch()))
        + hex(quint64(info.size())) + hex(uint(0));
}

void StylePixmaps::prime()
{
    for (const char* const name : kFusionPictures) {
        const QString path = QString::fromLatin1(name);
        const QString key = cacheKey(path);
        if (QPixmap cached; QPixmapCache::find(key, &cached))
            continue;
        QImageReader reader(path, QByteArrayLiteral("png"));
        // Only a plugin that names PNG itself is asked, and there is none.
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull())
            QPixmapCache::insert(key, QPixmap::fromImage(image));
    }
}
