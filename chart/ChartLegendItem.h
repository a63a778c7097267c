#pragma once

#include <qcustomplot.h>

// One entry of the chart's legend: a mark drawn as the chart draws that thing
// (a dot, a line, a dashed line, a band's colour) and its name.
class ChartLegendItem : public QCPAbstractLegendItem
{
public:
    enum class Mark { Dot, Line, Dashed, DashDotted, Band };

    ChartLegendItem(QCPLegend* legend, Mark mark, const QColor& color, const QString& text);

    const QString& text() const { return m_text; }
    Mark mark() const { return m_mark; }
    const QColor& color() const { return m_color; }

protected:
    void draw(QCPPainter* painter) override;
    QSize minimumOuterSizeHint() const override;

private:
    QSize iconSize() const;

    mutable QSize m_size; // measured once: the legend is laid out at every repaint
    Mark m_mark;
    QColor m_color;
    QString m_text;
};
