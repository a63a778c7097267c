#include "ChartColors.h"

namespace {

// Okabe–Ito.
const QColor kOrange(0xE6, 0x9F, 0x00);
const QColor kSkyBlue(0x56, 0xB4, 0xE9);
const QColor kBluishGreen(0x00, 0x9E, 0x73);
const QColor kYellow(0xF0, 0xE4, 0x42);
const QColor kBlue(0x00, 0x72, 0xB2);
const QColor kVermillion(0xD5, 0x5E, 0x00);
const QColor kReddishPurple(0xCC, 0x79, 0xA7);

QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

ChartColors make(const QColor& background, const QColor& text, bool dark)
{
    ChartColors c;
    c.background = background;
    c.text = text;
    c.grid = withAlpha(text, dark ? 50 : 40);
    // The trend is the line to read, the dots what it is read from.
    c.dots = dark ? kSkyBlue : kBlue;
    c.trend = dark ? kOrange : kVermillion;
    c.standardWeight = withAlpha(text, 200);
    c.goal = kReddishPurple;
    c.ring = text;
    // Light tints: the bands are the ground the dots and lines stand on. On
    // a dark ground the same tint needs more of its colour to be seen.
    const int alpha = dark ? 60 : 48;
    c.bands = {withAlpha(kSkyBlue, alpha),  withAlpha(kBluishGreen, alpha), withAlpha(kYellow, alpha + 16),
               withAlpha(kOrange, alpha),   withAlpha(kVermillion, alpha),  withAlpha(kReddishPurple, alpha + 8)};
    return c;
}

} // namespace

ChartColors ChartColors::of(const QPalette& palette)
{
    const QColor background = palette.color(QPalette::Base);
    return make(background, palette.color(QPalette::Text), background.lightness() < 128);
}

ChartColors ChartColors::paper()
{
    return make(Qt::white, Qt::black, false);
}
