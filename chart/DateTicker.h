#pragma once

#include <qcustomplot.h>

// Calendar ticks with Japanese labels on a time axis whose keys are seconds
// since 1970 with the log's dates and times read as UTC: days as 3月4日,
// months as 3月, years as 2026年. A day or month tick also carries its year on
// a second line where the year begins and on the first tick, so every view
// says which year it shows.
//
// Ticks fall on midnights and month starts of those UTC dates, whatever the
// local time zone: the ticker of the plotting library aligns its ticks in
// local time, which moves them off the day in any zone but UTC. The step is
// the smallest calendar step whose labels keep apart at the axis's width, and
// a tick whose label would stick out of the plot is left out.
class DateTicker : public QCPAxisTicker
{
public:
    explicit DateTicker(const QCPAxis* axis);

    void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                  QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels) override;

private:
    enum class Unit { Day, Month, Year };
    struct Step {
        Unit unit;
        int count;
    };

    // From a day to a century, shortest first.
    static const QList<Step>& steps();
    Step stepFor(const QCPRange& range, double axisPixels);
    static QVector<double> ticksOf(const Step& step, const QCPRange& range);
    static QString labelOf(const Step& step, QDate date, bool withYear);

    const QCPAxis* m_axis;
    // The widest label of each step and the room wanted between two, in
    // m_font: measured once, not at every repaint.
    QFont m_font;
    QList<double> m_widest;
    double m_gap = 0;
};
