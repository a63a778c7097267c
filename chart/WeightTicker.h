#pragma once

#include <qcustomplot.h>

// The weight axis's ticks, leaving out those whose label would reach past the
// ends of the plot: a label at the foot of the axis would otherwise sit on
// the first date's label in the corner.
class WeightTicker : public QCPAxisTicker
{
public:
    explicit WeightTicker(const QCPAxis* axis);

    void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                  QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels) override;

private:
    const QCPAxis* m_axis;
};
