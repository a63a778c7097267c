/*
 * Takes the first installed family in a fixed order of preference, at 9 points.
 */
#include "DialogFont.h"

#include <QFontDatabase>
#include <QStringList>

QFont DialogFont::get()
{
    static const QString wanted = QStringLiteral("MS UI Gothic");
    QString family;
    const QStringList installed = QFontDatabase::families();
    if (installed.contains(wanted)) {
        family = wanted;
    } else if (installed.contains(QStringLiteral("IPAexGothic"))) {
        family = QStringLiteral("IPAexGothic");
    } else {
        const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
        // With no Japanese font either, family stays empty and Qt falls back on a font of its own.
        if (!japanese.isEmpty())
            family = japanese.first();
    }
    QFont font(family);
    font.setPointSize(9);
    return font;
}
