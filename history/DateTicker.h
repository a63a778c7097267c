#pragma once

#include <qcustomplot.h>

// Calendar-aligned date ticks with Japanese labels: years as 2026年, months as
// 2026年3月, days as 3月4日, hours as 7:00. Keys are seconds since 1970 with
// the log's dates and times read as UTC, so no time zone shifts a day.
class DateTicker : public QCPAxisTickerDateTime
{
public:
    DateTicker();

protected:
    double getTickStep(const QCPRange& range) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;

private:
    double m_step = 0;
};
