#pragma once

#include "ChartColors.h"
#include "WeightChartExtremes.h"
#include "WeightTrend.h"

#include <qcustomplot.h>

#include <optional>
#include <tuple>

class DotGraph;
class TrendGraph;

// The weight over time: a dot per record and the trend as a line, over the
// BMI classes as bands for the latest height, with dashed lines at 標準体重
// and the goal, and a legend above that names each of them and the classes
// in view. Across a gap of more than a week the trend's line breaks: nothing
// was measured there. The legend and the axes are in the window's font. The wheel zooms the time axis and dragging pans it; the weight
// axis follows whatever is in view. Hovering a dot tells its figures,
// clicking it reports its row. The colours follow the window's palette.
//
// The time the user looks at, the window, spans from about a week to the
// whole log with a margin and stays on the records: within them when it is
// shorter, around them when it is longer. A few pixels of room are left
// beyond its ends, so that the ring of a dot at either end is seen whole.
//
// The trend is a line 2 px thick over one point a day (see TrendGraph), and
// the dots are copies of one pixmap (see DotGraph): what is drawn for each of
// a million records stays cheap. The records are held once, in the trend;
// the graphs hold only those around the time shown, refilled as it moves.
// Where many more records are in view than the plot has pixel columns (the
// whole of a long log), the graphs hold only what the plot's sampling draws
// of them at the scale and size drawn at, worked out again before a drawing
// at another: the same picture from a few dots and points a column.
class WeightChart : public QCustomPlot
{
    Q_OBJECT
public:
    enum class Range { Month, Quarter, Year, All };

    static constexpr int kPickRadius = 8; // pixels around a dot that count as on it
    static constexpr int kEdgeRoom = 10; // pixels beyond the window's ends: the ring is 12 across
    static constexpr int kShortestDays = 7;
    // Records in view a pixel column above which the graphs hold only what
    // is drawn, when there are at least kThinnedFrom of them: fewer take
    // little room, and the plot samples them sooner than they are worked out.
    static constexpr double kThinnedAbove = 4;
    static constexpr qsizetype kThinnedFrom = 100000;

    explicit WeightChart(QWidget* parent = nullptr);

    // New records: the range last chosen is shown, up to the latest of them.
    void setTrend(WeightTrend trend);
    // The records after a change: the window and the mark stay.
    void updateTrend(WeightTrend trend);
    const WeightTrend& trend() const { return m_trend; }
    void setGoal(std::optional<double> kg);

    // Shows the range up to the end of the latest record's day; a log that
    // covers less fills the window, or a week centred on it.
    void showRange(Range range);
    // The range last chosen, and the one shown while the window still spans
    // it (panning keeps it, zooming leaves it).
    Range chosenRange() const { return m_range; }
    std::optional<Range> activeRange() const;

    // The time looked at, keys as keyOf(); the axis shows kEdgeRoom pixels more.
    QCPRange window() const { return m_window; }
    // Shows window, or the nearest within the limits above.
    void setWindow(const QCPRange& window);
    // The first and the last day the window shows, whole or in part.
    QDate firstShownDate() const;
    QDate lastShownDate() const;

    // The record under pos, as an index into trend().points(); -1 when none is
    // within kPickRadius.
    qsizetype pointAt(const QPointF& pos) const;
    // Where the dot of points()[index] is drawn.
    QPointF pixelOf(qsizetype index) const;
    // Date, time, weight, BMI and trend of points()[index], one per line.
    QString describePoint(qsizetype index) const;
    // What hovering at pos tells: a record's figures, what the trend's line
    // is (over its legend entry), or how long a gap is; empty elsewhere.
    QString hoverTextAt(const QPointF& pos) const;
    // The row whose dot is marked, -1 when none.
    qsizetype markedRow() const { return m_markedRow; }
    // The legend's entries as they read, in order.
    QStringList legendTexts() const;
    const ChartColors& colors() const { return m_colors; }

    // Seconds since 1970 of a date and time read as UTC: the time axis.
    static double keyOf(QDate date, QTime time = QTime(0, 0));

    // Draws the chart as it is shown at width x height in the colours of
    // paper, for a printed page or a saved file; the ring of the selected row
    // stays on screen only.
    void drawOn(QCPPainter* painter, int width, int height);

    // Records in view a pixel column above which, and records in view from
    // which, the graphs hold only what is drawn of them; infinity keeps every
    // record in them.
    void setThinnedAbove(double recordsPerColumn, qsizetype fromRecords = kThinnedFrom);
    // The graphs hold only what is drawn, not every record around the view.
    bool isThinned() const { return m_thinned; }

signals:
    void pointClicked(qsizetype row);
    void activeRangeChanged();
    // The time looked at moved: a range, the wheel, a drag or a key.
    void windowChanged();

public slots:
    // Marks the dot of row and brings it into view; a row that is not drawn
    // (unreadable) clears the mark.
    void markRow(qsizetype row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void onMousePress(QMouseEvent* event);
    void onMouseMove(QMouseEvent* event);
    void onMouseRelease(QMouseEvent* event);
    void onAxisRangeChanged(const QCPRange& range);
    void beforeEachReplot();
    void fitValueRange();
    void fillShown();
    // The first record at key (atKey) or after it.
    qsizetype firstIndexBeyond(double key, bool atKey) const;
    // The dots of the records [from, to).
    QVector<QCPGraphData> dotsOf(qsizetype from, qsizetype to) const;
    // Gives take(key, kg) each point of the trend's line over the days
    // firstDay to lastDay, a NaN between two across a gap, while it returns true.
    template<class Take>
    void forEachLinePoint(qsizetype firstDay, qsizetype lastDay, Take&& take) const;
    void thinForDrawing();
    // Where the pixel column of the plot's sampling that key begins starts,
    // and how wide one from start is, in keys.
    double columnStartOf(double key) const;
    double columnWidthFrom(double start) const;
    void thinDots(const QCPRange& keys);
    void thinTrendLine(const QCPRange& keys);
    double keyOfPoint(qsizetype index) const;
    void drawBands();
    void drawGoal();
    void applyColors(const ChartColors& colors);
    void applyFont();
    void updateLegend();
    void wrapLegend();
    void markIndex(qsizetype index);
    QCPRange limited(const QCPRange& window) const;
    QCPRange recordsSpan() const;
    double axisPixels() const;
    double edgeRoom(double windowSize) const;
    void applyWindow(const QCPRange& window, bool zoomed);
    QDate lastDate() const;

    WeightTrend m_trend;
    WeightChartExtremes m_extremes; // of m_trend
    std::optional<double> m_goalKg;
    ChartColors m_colors;
    DotGraph* m_dots = nullptr;
    TrendGraph* m_trendLine = nullptr;
    QCPGraph* m_mark = nullptr;
    QList<QCPItemRect*> m_bands;
    QCPItemStraightLine* m_standardLine = nullptr;
    QCPItemStraightLine* m_goalLine = nullptr;
    QStringList m_bandNames;
    QList<std::pair<double, double>> m_bandBounds; // kg, lower and upper
    QString m_legendKey; // what the legend shows now
    std::pair<int, QString> m_legendWrappedAt; // the width and the entries it was last wrapped for
    QCPRange m_window;
    QCPRange m_filled; // the keys the graphs' data cover; none while empty
    double m_thinnedAbove = kThinnedAbove;
    qsizetype m_thinnedFrom = kThinnedFrom;
    bool m_thinned = false;
    // What the thinned graphs were last worked out for: both axes' ranges and the plot's place.
    std::tuple<QCPRange, QCPRange, QRect> m_thinnedFor;
    Range m_range = Range::Quarter;
    bool m_rangeActive = true;
    bool m_applying = false;
    qsizetype m_markedRow = -1;
    QPoint m_pressPos;
    bool m_pressed = false;
};
