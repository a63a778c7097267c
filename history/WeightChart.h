#pragma once

#include "WeightTrend.h"

#include <qcustomplot.h>

#include <optional>

// The weight over time: a dot per record and the trend as a line, over the
// BMI classes as bands for the latest height, with dashed lines at 標準体重
// and the goal. The wheel zooms the time axis and dragging pans it; the
// weight axis follows whatever is in view. Hovering a dot tells its figures,
// clicking it reports its row.
//
// The trend is drawn with a 1 px pen: a wider pen over a million points makes
// QCustomPlot many times slower. Each dot is a copy of one pixmap, and
// adaptive sampling keeps what is drawn to about what the chart's width can show.
class WeightChart : public QCustomPlot
{
    Q_OBJECT
public:
    enum class Range { Month, Quarter, Year, All };

    static constexpr int kPickRadius = 8; // pixels around a dot that count as on it

    explicit WeightChart(QWidget* parent = nullptr);

    void setTrend(WeightTrend trend);
    const WeightTrend& trend() const { return m_trend; }
    void setGoal(std::optional<double> kg);

    // Shows the range up to the end of the latest record's day.
    void showRange(Range range);
    // The first and the last day the time axis shows, whole or in part.
    QDate firstShownDate() const;
    QDate lastShownDate() const;

    // The record under pos, as an index into trend().points(); -1 when none is
    // within kPickRadius.
    qsizetype pointAt(const QPointF& pos) const;
    // Where the dot of points()[index] is drawn.
    QPointF pixelOf(qsizetype index) const;
    // Date, time, weight, BMI and trend of points()[index], one per line.
    QString describePoint(qsizetype index) const;
    // The row whose dot is marked, -1 when none.
    qsizetype markedRow() const { return m_markedRow; }

    // Seconds since 1970 of a date and time read as UTC: the time axis.
    static double keyOf(QDate date, QTime time = QTime(0, 0));

    // Draws the chart as it is shown at width x height, for a printed page or
    // a saved file; the ring of the selected row stays on screen only.
    void drawOn(QCPPainter* painter, int width, int height);
    // The same as a picture, at scale device pixels to a pixel.
    QPixmap picture(int width, int height, double scale);

signals:
    void pointClicked(qsizetype row);

public slots:
    // Marks the dot of row and brings it into view; a row that is not drawn
    // (unreadable) clears the mark.
    void markRow(qsizetype row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void onMousePress(QMouseEvent* event);
    void onMouseMove(QMouseEvent* event);
    void onMouseRelease(QMouseEvent* event);
    void fitValueRange();
    void drawBands();
    void drawGoal();
    void markIndex(qsizetype index);
    QDate lastDate() const;

    WeightTrend m_trend;
    std::optional<double> m_goalKg;
    QCPGraph* m_dots = nullptr;
    QCPGraph* m_trendLine = nullptr;
    QCPGraph* m_mark = nullptr;
    QList<QCPAbstractItem*> m_bandItems;
    QList<QCPAbstractItem*> m_goalItems;
    qsizetype m_markedRow = -1;
    QPoint m_pressPos;
    bool m_pressed = false;
};
