#pragma once

#include <QFont>
#include <QRect>

// Converts dialog units to pixels from a font's metrics the way the Windows
// dialog manager does: a horizontal unit is a quarter of the average character
// width, a vertical unit an eighth of the character height. A scale above 1
// enlarges both units alike, so a layout keeps its proportions.
class DialogUnits
{
public:
    explicit DialogUnits(const QFont& font, double scale = 1.0);

    double unitX() const { return m_baseX * m_scale / 4; }
    double unitY() const { return m_baseY * m_scale / 8; }
    double scale() const { return m_scale; }
    DialogUnits scaled(double scale) const;

    QRect toPixels(const QRect& dialogUnits) const;
    QSize toPixels(const QSize& dialogUnits) const;

private:
    DialogUnits(double baseX, double baseY, double scale);

    double m_baseX; // average width of the Latin letters, pixels
    double m_baseY; // character height, pixels
    double m_scale;
};
