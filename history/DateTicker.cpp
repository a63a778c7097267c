#include "DateTicker.h"

namespace {

constexpr double kDay = 86400;

} // namespace

DateTicker::DateTicker()
{
    setDateTimeSpec(Qt::UTC);
    setTickCount(6);
}

double DateTicker::getTickStep(const QCPRange& range)
{
    m_step = QCPAxisTickerDateTime::getTickStep(range);
    return m_step;
}

QString DateTicker::getTickLabel(double tick, const QLocale&, QChar, int)
{
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(qint64(tick * 1000), Qt::UTC);
    const QDate date = at.date();
    if (m_step >= 360 * kDay)
        return QStringLiteral("%1年").arg(date.year());
    if (m_step >= 28 * kDay)
        return QStringLiteral("%1年%2月").arg(date.year()).arg(date.month());
    if (m_step >= kDay)
        return QStringLiteral("%1月%2日").arg(date.month()).arg(date.day());
    return QStringLiteral("%1月%2日 %3").arg(date.month()).arg(date.day()).arg(at.time().toString(u"H:mm"));
}
