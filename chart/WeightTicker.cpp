/*
 * Lets the base ticker generate ticks and labels, then drops each tick whose label would stick out
 * above or below the axis rect; sub ticks stay as generated.
 */
#include "WeightTicker.h"

WeightTicker::WeightTicker(const QCPAxis* axis)
    : m_axis(axis)
{
}

void WeightTicker::generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                            QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels)
{
    QVector<QString> labels;
    QCPAxisTicker::generate(range, locale, formatChar, precision, ticks, subTicks, &labels);
    const QRect rect = m_axis->axisRect()->rect();
    // Half a line above and below each tick: where its label is drawn.
    const double half = QFontMetricsF(m_axis->tickLabelFont()).height() / 2;
    QVector<double> kept;
    QVector<QString> keptLabels;
    for (qsizetype i = 0; i < ticks.size(); ++i) {
        const double y = m_axis->coordToPixel(ticks[i]);
        // With a rect of no height nothing is dropped. QRect's bottom() is the last pixel row
        // inside, hence the 1 added to reach the edge.
        if (rect.height() > 0 && (y - half < rect.top() || y + half > rect.bottom() + 1))
            continue;
        kept.append(ticks[i]);
        keptLabels.append(labels.value(i));
    }
    ticks = kept;
    if (tickLabels)
        *tickLabels = keptLabels;
}
