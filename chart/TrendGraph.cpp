/*
 * Draws the trend line, running the hook before the base class's draw() because the hook may
 * replace the data that draw() reads. The base class then hands the line's pixel points to
 * drawLinePlot(), which picks hairlines or a real pen by the kind of painter.
 */
#include "TrendGraph.h"

#include <cmath>

TrendGraph::TrendGraph(QCPAxis* keyAxis, QCPAxis* valueAxis)
    : QCPGraph(keyAxis, valueAxis)
{
}

void TrendGraph::setColor(const QColor& color)
{
    setPen(QPen(color, kWidth));
}

void TrendGraph::draw(QCPPainter* painter)
{
    if (m_beforeDraw)
        m_beforeDraw();
    QCPGraph::draw(painter);
}

void TrendGraph::drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const
{
    if (lines.size() < 2 || painter->pen().style() == Qt::NoPen)
        return;
    if (painter->modes().testFlag(QCPPainter::pmVectorized)) {
        QCPGraph::drawLinePlot(painter, lines);
        return;
    }
    // Device pixels under a pixel of the plot: the screen's ratio, times the
    // scale of a picture drawn larger.
    const double ratio = painter->device()->devicePixelRatioF() * std::sqrt(std::abs(painter->transform().determinant()));
    // At a screen ratio of 1 and a picture scale of 2 the determinant is 4, its root 2, so 4
    // hairlines are drawn.
    const int hairlines = std::max(1, int(std::lround(kWidth * ratio)));
    QPen hairline = painter->pen();
    hairline.setWidthF(0);
    hairline.setCosmetic(true);
    painter->setPen(hairline);
    for (int i = 0; i < hairlines; ++i) {
        // The halving is in whole numbers, keeping the steps on device pixels: 4 hairlines sit at
        // -1, 0, 1 and 2 of them.
        const double offset = (i - (hairlines - 1) / 2) / ratio;
        painter->translate(0, offset);
        drawPolyline(painter, lines);
        painter->translate(0, -offset);
    }
}
