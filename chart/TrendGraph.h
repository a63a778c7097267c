#pragma once

#include <qcustomplot.h>

#include <functional>

// The trend as a line twice as thick as a hairline: the line to read on the
// chart. On screen it is drawn as hairlines side by side, one device pixel
// apart: an antialiased pen wider than a pixel costs about ten times a
// hairline in the paint engine, which over a year of days would slow every
// repaint. Pages and files get a real 2 px pen.
class TrendGraph : public QCPGraph
{
public:
    static constexpr double kWidth = 2; // pixels of the plot

    TrendGraph(QCPAxis* keyAxis, QCPAxis* valueAxis);
    void setColor(const QColor& color);
    // Called before each drawing, to fill the graph for what it draws.
    void setBeforeDraw(std::function<void()> before) { m_beforeDraw = std::move(before); }

protected:
    void draw(QCPPainter* painter) override;
    void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const override;

private:
    std::function<void()> m_beforeDraw;
};
