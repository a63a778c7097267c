#pragma once

#include <qcustomplot.h>

#include <functional>
#include <map>

// The records as dots. Each dot on screen is a copy of one pixmap, drawn once
// for each size and pixel ratio, which halves the repaint of a full view
// against an antialiased ellipse for every dot. The copy is placed by the
// dot's size in pixels of the plot, not of the device, so that it sits where
// the record lies on a screen of two device pixels to a pixel as on one of
// one. Where dots crowd, they are drawn smaller and lighter, so that the
// trend over them stays in sight. Pages and files get real circles.
class DotGraph : public QCPGraph
{
public:
    struct Look {
        double diameter = 0; // pixels of the plot
        double opacity = 1;
    };

    DotGraph(QCPAxis* keyAxis, QCPAxis* valueAxis);

    void setColor(const QColor& color);
    // How the dots look when count of them share pixels of width.
    static Look lookFor(qsizetype count, double pixels);
    // How they look in the range shown now, by the records in it as
    // countIn tells them: the graph may hold only the dots drawn.
    Look look() const;
    void setCounter(std::function<qsizetype(const QCPRange& keys)> countIn) { m_countIn = std::move(countIn); }
    // Called before each drawing, to fill the graph for what it draws.
    void setBeforeDraw(std::function<void()> before) { m_beforeDraw = std::move(before); }
    // The dots the library's sampling draws of those held now, at the
    // current scale of both axes; every one with the sampling off.
    QVector<QCPGraphData> drawnDots() const;

protected:
    void draw(QCPPainter* painter) override;
    void drawScatterPlot(QCPPainter* painter, const QVector<QPointF>& scatters,
                         const QCPScatterStyle& style) const override;

private:
    const QPixmap& pixmapFor(const Look& look, double ratio) const;

    QColor m_color;
    std::function<qsizetype(const QCPRange&)> m_countIn;
    std::function<void()> m_beforeDraw;
    mutable std::map<std::pair<int, int>, QPixmap> m_pixmaps; // by diameter and ratio, in hundredths
};
