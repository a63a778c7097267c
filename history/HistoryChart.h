#pragma once

#include "LogHistory.h"
#include "WeightChart.h"

#include <QLabel>
#include <QWidget>

class QDoubleSpinBox;
class QPagedPaintDevice;
class QPushButton;

// The chart part of the history window: range buttons, the goal, printing and
// saving above the chart, and the summary line under it. The chart's
// accessible description is that summary, so a screen reader tells the same.
class HistoryChart : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kNotAPictureName =
        QStringLiteral("グラフはPDF（.pdf）かPNG（.png）の名前で保存してください。");

    explicit HistoryChart(QWidget* parent = nullptr);

    // The records to draw; unusable ones are left out. Opens on three months.
    void setPoints(QList<WeightPoint> points);
    // The records after a change: the range shown and the mark stay.
    void updatePoints(QList<WeightPoint> points);
    // The records of history, which must outlive this. The first paint needs
    // only the months it shows and the year before them, over which the trend
    // settles; the whole log is taken in right after that first paint.
    void showHistory(const LogHistory& history);
    // The widgets that take the focus, in the order they are tabbed through.
    QList<QWidget*> focusOrder() const;

    WeightChart* chart() const { return m_chart; }
    QString summaryText() const { return m_summary->text(); }
    QPushButton* rangeButton(WeightChart::Range range) const;
    QDoubleSpinBox* goalBox() const { return m_goal; }
    QPushButton* printButton() const { return m_print; }
    QPushButton* saveButton() const { return m_save; }

    // The heading of a printed page: what it shows and the dates covered.
    QString pageHeading() const;
    // One page: the heading, the chart for the range shown and the summary.
    void paintPage(QPagedPaintDevice& page);
    void drawPage(QCPPainter& painter, const QSize& area);

signals:
    void pointClicked(qsizetype row);

public slots:
    void markRow(qsizetype row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onGoalChanged(double kg);
    void onPrint();
    void onSave();
    void updateSummary();

    WeightChart* m_chart = nullptr;
    QLabel* m_summary = nullptr;
    QDoubleSpinBox* m_goal = nullptr;
    QPushButton* m_ranges[4] = {};
    QPushButton* m_print = nullptr;
    QPushButton* m_save = nullptr;
    const LogHistory* m_notYetWhole = nullptr; // the log whose older rows wait for the first paint
};
