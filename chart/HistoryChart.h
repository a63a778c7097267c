#pragma once

#include "LogHistory.h"
#include "WeightChart.h"

#include <QWidget>

class QDoubleSpinBox;
class SummaryLabel;
class QPagedPaintDevice;
class QPushButton;

// The chart part of the history window: range buttons, the goal, printing and
// saving above the chart, and the summary line under it. The chart's
// accessible description is that summary, so a screen reader tells the same.
// The range last chosen is the user's setting: the chart opens on it.
class HistoryChart : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kNotAPictureName =
        QStringLiteral("グラフは PDF（.pdf）か PNG（.png）の名前で保存してください。");
    // %1 the name chosen, %2 the log's path.
    static inline const QString kOntoTheLog =
        QStringLiteral("「%1」は記録ファイル（%2）を指しています。記録を失わないよう、別の名前を選んでください。");
    static inline const QString kOntoItsTemporary =
        QStringLiteral("「%1」は記録ファイルを書き換えるときの一時ファイルです。別の名前を選んでください。");

    explicit HistoryChart(QWidget* parent = nullptr);

    // The records to draw; unusable ones are left out. Opens on the range last chosen.
    void setPoints(const QList<WeightPoint>& points);
    void setTrend(WeightTrend trend);
    // The records after a change: the range shown and the mark stay.
    void updatePoints(const QList<WeightPoint>& points);
    void updateTrend(WeightTrend trend);
    // The records of history, which must outlive this; nothing may be saved
    // or printed onto its log. The first paint needs only the range it shows
    // and the year before it, over which the trend settles; the whole log is
    // taken in right after that first paint. A log known to be in date order
    // is not looked through for older rows that belong to that range.
    void showHistory(const LogHistory& history, bool inDateOrder = false);
    // The widgets that take the focus, in the order they are tabbed through.
    QList<QWidget*> focusOrder() const;

    WeightChart* chart() const { return m_chart; }
    // The chart's trend holds every record of the log shown, not only its end.
    bool holdsWholeLog() const { return !m_notYetWhole; }
    QString summaryText() const;
    SummaryLabel* summaryLabel() const { return m_summary; }
    QPushButton* rangeButton(WeightChart::Range range) const;
    QDoubleSpinBox* goalBox() const { return m_goal; }
    QPushButton* printButton() const { return m_print; }
    QPushButton* saveButton() const { return m_save; }

    // The heading of a printed page: what it shows and the dates covered.
    QString pageHeading() const;
    // One page: the heading, the chart for the range shown and the summary.
    void paintPage(QPagedPaintDevice& page);
    void drawPage(QCPPainter& painter, const QSize& area);
    // The page at the chart's size on screen, for a saved file.
    QSize pageSize() const;

signals:
    void pointClicked(qsizetype row);
    // The chart's trend was replaced.
    void trendChanged();

public slots:
    void markRow(qsizetype row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onGoalChanged(double kg);
    void onRangeChosen(WeightChart::Range range);
    void onPrint();
    void onSave();
    void updateSummary();
    void updateRangeButtons();
    // Why a picture may not be written to target, empty when it may.
    QString refusalOf(const QString& target) const;

    WeightChart* m_chart = nullptr;
    SummaryLabel* m_summary = nullptr;
    QDoubleSpinBox* m_goal = nullptr;
    QPushButton* m_ranges[4] = {};
    QPushButton* m_print = nullptr;
    QPushButton* m_save = nullptr;
    QString m_logPath;
    std::optional<double> m_goalFromKg; // where the trend stood when the goal was set
    const LogHistory* m_notYetWhole = nullptr; // the log whose older rows wait for the first paint
};
