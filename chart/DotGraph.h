#pragma once

#include <qcustomplot.h>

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
    // How they look in the range shown now.
    Look look() const;

protected:
    void drawScatterPlot(QCPPainter* painter, const QVector<QPointF>& scatters,
                         const QCPScatterStyle& style) const override;

private:
    const QPixmap& pixmapFor(const Look& look, double ratio) const;

    QColor m_color;
    mutable std::map<std::pair<int, int>, QPixmap> m_pixmaps; // by diameter and ratio, in hundredths
};
