#include "TrendSummary.h"

#include <QStringList>

#include <cmath>

namespace {

// Rounded to the one decimal shown, so that a figure the user reads as 0.0 is 0.
double shown(double value)
{
    return std::round(value * 10) / 10;
}

std::optional<double> changeOver(const WeightTrend& trend, int days)
{
    const QDate last = trend.days().constLast().date;
    const std::optional<double> before = trend.trendOn(last.addDays(-days));
    if (!before)
        return std::nullopt;
    return trend.days().constLast().trendKg - *before;
}

} // namespace

TrendSummary TrendSummary::of(const WeightTrend& trend, std::optional<double> goalKg)
{
    TrendSummary summary;
    summary.goalKg = goalKg;
    if (trend.isEmpty())
        return summary;
    const WeightTrend::Day& last = trend.days().constLast();
    summary.latestKg = last.trendKg;
    summary.change7Kg = changeOver(trend, 7);
    summary.change30Kg = changeOver(trend, 30);
    if (summary.change30Kg)
        summary.ratePerWeekKg = *summary.change30Kg * 7 / 30;
    else
        summary.ratePerWeekKg = summary.change7Kg;
    if (!goalKg)
        return summary;

    const double distance = *goalKg - last.trendKg;
    summary.toGoalKg = distance;
    summary.goalReached = shown(distance) == 0;
    if (summary.goalReached || !summary.ratePerWeekKg)
        return summary;
    const double rate = *summary.ratePerWeekKg;
    if (shown(rate) == 0)
        return summary;
    if ((rate > 0) != (distance > 0)) {
        summary.movingAway = true;
        return summary;
    }
    // At least 0.1 kg a week, so the day is at most a few hundred years away.
    const qint64 days = qint64(std::ceil(distance / rate * 7));
    const QDate reached = last.date.addDays(days);
    summary.goalMonth = QDate(reached.year(), reached.month(), 1);
    return summary;
}

QString TrendSummary::kg(double value)
{
    return QString::asprintf("%.1f kg", shown(value) + 0.0); // + 0.0: no "-0.0"
}

QString TrendSummary::signedKg(double value)
{
    const double v = shown(value);
    if (v == 0)
        return QStringLiteral("±0.0 kg");
    // U+2212, the minus sign, which screen readers read as minus.
    return (v > 0 ? QStringLiteral("+") : QStringLiteral("\u2212")) + kg(std::fabs(v));
}

QString TrendSummary::text() const
{
    QStringList items;
    if (latestKg) {
        items << QStringLiteral("トレンド ") + kg(*latestKg);
        if (change7Kg)
            items << QStringLiteral("7日で ") + signedKg(*change7Kg);
        if (change30Kg)
            items << QStringLiteral("30日で ") + signedKg(*change30Kg);
        if (ratePerWeekKg)
            items << QStringLiteral("1週あたり ") + signedKg(*ratePerWeekKg);
    } else {
        items << QStringLiteral("記録がありません");
    }
    if (goalReached) {
        items << QStringLiteral("目標体重に届きました");
    } else if (toGoalKg) {
        QString goal = QStringLiteral("目標まで ") + signedKg(*toGoalKg);
        if (goalMonth)
            goal += QStringLiteral("（このペースで %1年%2月ごろ）").arg(goalMonth->year()).arg(goalMonth->month());
        else if (movingAway)
            goal += QStringLiteral("（いまは遠ざかっています）");
        items << goal;
    }
    return items.join(QChar(0x3000));
}
