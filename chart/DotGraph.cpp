#include "DotGraph.h"

#include <cmath>

DotGraph::DotGraph(QCPAxis* keyAxis, QCPAxis* valueAxis)
    : QCPGraph(keyAxis, valueAxis)
{
    setLineStyle(lsNone);
    // The size tells the adaptive sampling how far apart dots must be to be seen.
    setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 5));
}

void DotGraph::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    m_pixmaps.clear();
}

DotGraph::Look DotGraph::lookFor(qsizetype count, double pixels)
{
    const double perPixel = pixels > 0 ? double(count) / pixels : 0;
    if (perPixel <= 0.2) // five pixels or more apart: a year on a small chart
        return {5, 1};
    if (perPixel <= 0.5)
        return {4, 0.75};
    return {3, 0.5};
}

DotGraph::Look DotGraph::look() const
{
    const QCPRange keys = keyAxis()->range();
    const qsizetype count = m_countIn ? m_countIn(keys)
                                      : mDataContainer->findEnd(keys.upper, false) - mDataContainer->findBegin(keys.lower, false);
    return lookFor(count, keyAxis()->axisRect()->width());
}

QVector<QCPGraphData> DotGraph::drawnDots() const
{
    QVector<QCPGraphData> drawn;
    getOptimizedScatterData(&drawn, mDataContainer->constBegin(), mDataContainer->constEnd());
    return drawn;
}

void DotGraph::draw(QCPPainter* painter)
{
    if (m_beforeDraw)
        m_beforeDraw();
    QCPGraph::draw(painter);
}

const QPixmap& DotGraph::pixmapFor(const Look& look, double ratio) const
{
    const std::pair<int, int> key(qRound(look.diameter * 100), qRound(ratio * 100));
    auto found = m_pixmaps.find(key);
    if (found != m_pixmaps.end())
        return found->second;
    const int side = int(std::ceil(look.diameter * ratio));
    QPixmap pixmap(side, side);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor color = m_color;
    color.setAlphaF(color.alphaF() * look.opacity);
    painter.setBrush(color);
    const double logical = side / ratio;
    const double inset = (logical - look.diameter) / 2 + 0.5 / ratio;
    painter.drawEllipse(QRectF(inset, inset, look.diameter - 1 / ratio, look.diameter - 1 / ratio));
    painter.end();
    return m_pixmaps.emplace(key, std::move(pixmap)).first->second;
}

void DotGraph::drawScatterPlot(QCPPainter* painter, const QVector<QPointF>& scatters, const QCPScatterStyle&) const
{
    const Look look = this->look();
    if (painter->modes().testFlag(QCPPainter::pmVectorized)) {
        painter->setAntialiasing(true);
        painter->setPen(Qt::NoPen);
        QColor color = m_color;
        color.setAlphaF(color.alphaF() * look.opacity);
        painter->setBrush(color);
        const double r = look.diameter / 2;
        for (const QPointF& at : scatters)
            painter->drawEllipse(at, r, r);
        return;
    }
    // The pixels of the device under one pixel of the plot: the screen's
    // ratio, times the scale of a picture drawn larger.
    const double ratio = painter->device()->devicePixelRatioF() * std::sqrt(std::abs(painter->transform().determinant()));
    const QPixmap& pixmap = pixmapFor(look, ratio);
    const QSizeF size = pixmap.deviceIndependentSize();
    const QPointF half(size.width() / 2, size.height() / 2);
    // On whole device pixels, the nearest to the dot's place: left to the
    // paint engine, a copy at a fraction of a pixel lands on the next one.
    const QTransform toDevice = painter->deviceTransform();
    const QTransform fromDevice = toDevice.inverted();
    for (const QPointF& at : scatters) {
        const QPointF device = toDevice.map(at - half);
        painter->drawPixmap(fromDevice.map(QPointF(std::round(device.x()), std::round(device.y()))), pixmap);
    }
}
