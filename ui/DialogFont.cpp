/*
 * Chooses the fonts for the windows. get() looks for a fixed family among the installed ones and
 * falls back step by step, while desktop() passes the system's font through readable(), which sets
 * a lower limit on its size.
 */
#include "DialogFont.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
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
        if (!japanese.isEmpty())
            family = japanese.first();
    }
    // With no Japanese font installed, family is still empty and the face is left to Qt.
    QFont font(family);
    font.setPointSize(9);
    return font;
}

QFont DialogFont::desktop()
{
    return readable(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
}

QFont DialogFont::readable(QFont font)
{
    double points = font.pointSizeF();
    if (points <= 0 && font.pixelSize() > 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const double dpi = screen ? screen->logicalDotsPerInchY() : 96;
        // 10 px at 96 dpi is 7.5 points and is raised to 9; 16 px is 12 points and stays.
        points = font.pixelSize() * 72.0 / dpi;
    }
    if (points < kLeastPoints)
        font.setPointSizeF(kLeastPoints);
    return font;
}
