/*
 * Measures and paints one legend entry: an icon on the left, the legend's padding, then the text.
 * The size hint and the drawing both take the icon's size from the font height, so the room asked
 * for matches what is painted.
 */
#include "ChartLegendItem.h"

ChartLegendItem::ChartLegendItem(QCPLegend* legend, Mark mark, const QColor& color, const QString& text)
    : QCPAbstractLegendItem(legend)
    , m_mark(mark)
    , m_color(color)
    , m_text(text)
{
    setSelectable(false);
}

QSize ChartLegendItem::iconSize() const
{
    // The icon scales with the font: a line height of 16 gives an icon of 32 by 16.
    const int line = QFontMetrics(font()).height();
    return {line * 2, line};
}

QSize ChartLegendItem::minimumOuterSizeHint() const
{
    if (m_size.isValid())
        return m_size;
    const QFontMetrics metrics(font());
    const QSize icon = iconSize();
    // A little room above and below: drawn at two device pixels to a pixel,
    // text can reach past the height it is measured at on one.
    QSize size(icon.width() + mParentLegend->iconTextPadding() + metrics.horizontalAdvance(m_text),
               std::max(metrics.height(), icon.height()) + 4);
    size.rwidth() += mMargins.left() + mMargins.right();
    size.rheight() += mMargins.top() + mMargins.bottom();
    m_size = size;
    return size;
}

void ChartLegendItem::draw(QCPPainter* painter)
{
    const QSize icon = iconSize();
    const QRectF iconRect(mRect.topLeft(), icon);
    painter->save();
    painter->setAntialiasing(true);
    const QPointF centre = iconRect.center();
    switch (m_mark) {
    case Mark::Dot: {
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_color);
        // The dot's diameter is two fifths of the icon's height: 8 for a height of 20.
        const double r = icon.height() * 0.2;
        painter->drawEllipse(centre, r, r);
        break;
    }
    case Mark::Line:
    case Mark::Dashed:
    case Mark::DashDotted: {
        const Qt::PenStyle style = m_mark == Mark::Line     ? Qt::SolidLine
                                   : m_mark == Mark::Dashed ? Qt::DashLine
                                                            : Qt::DashDotLine;
        QPen pen(m_color, m_mark == Mark::Line ? 2 : 1.5, style);
        painter->setPen(pen);
        painter->drawLine(QPointF(iconRect.left(), centre.y()), QPointF(iconRect.right(), centre.y()));
        break;
    }
    case Mark::Band: {
        QColor edge = textColor();
        edge.setAlpha(90);
        painter->setPen(QPen(edge, 1));
        painter->setBrush(m_color);
        // The half pixels put the one pixel outline on whole pixels, so it stays sharp at a scale
        // of one. An icon of 32 by 16 gives a box of 29 by 11.
        painter->drawRect(iconRect.adjusted(1.5, 2.5, -1.5, -2.5));
        break;
    }
    }
    // Drops the mark's pen, brush and antialiasing before the text is drawn with its own font and
    // pen.
    painter->restore();
    painter->setFont(font());
    painter->setPen(QPen(textColor()));
    painter->drawText(QRectF(iconRect.right() + mParentLegend->iconTextPadding(), mRect.top(),
                             mRect.width() - icon.width() - mParentLegend->iconTextPadding(), mRect.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, m_text);
}
