/*
 * Measures the font once and derives both units from that. The scale is stored apart from the
 * measured sizes, so a layout can be enlarged without measuring again.
 */
#include "DialogUnits.h"

#include <QFontMetricsF>

#include <cmath>

DialogUnits::DialogUnits(const QFont& font, double scale)
    : m_scale(scale)
{
    const QFontMetricsF metrics(font);
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The average width stays fractional, so 6.5 pixels give 1.625 per unit at scale 1; only the
    // height is rounded up.
    m_baseX = metrics.horizontalAdvance(letters) / letters.size();
    m_baseY = std::ceil(metrics.height());
}

DialogUnits::DialogUnits(double baseX, double baseY, double scale)
    : m_baseX(baseX)
    , m_baseY(baseY)
    , m_scale(scale)
{
}

DialogUnits DialogUnits::scaled(double scale) const
{
    // The new scale replaces the current one; the two are not multiplied.
    return DialogUnits(m_baseX, m_baseY, scale);
}

QRect DialogUnits::toPixels(const QRect& r) const
{
    // Both edges are rounded, so neighbouring controls never overlap by rounding.
    const int left = int(std::lround(r.x() * unitX()));
    const int top = int(std::lround(r.y() * unitY()));
    const int right = int(std::lround((r.x() + r.width()) * unitX()));
    const int bottom = int(std::lround((r.y() + r.height()) * unitY()));
    return QRect(left, top, right - left, bottom - top);
}

QSize DialogUnits::toPixels(const QSize& s) const
{
    return QSize(int(std::lround(s.width() * unitX())), int(std::lround(s.height() * unitY())));
}
