#include "TrendSummary.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounded to the one decimal shown, so that a figure the user reads as 0.0 is 0.
double shown(double value)
{
    return std::round(value * 10) / 10;
}

bool dayBefore(const WeightTrend::Day& day, QDate date)
{
    return day.date < date;
}

// The change from the record nearest to days before the latest one, when a
// record lies within a seventh of that span of the day (a day at least);
// otherwise from the last record before it, over the span that really passed.
std::optional<TrendSummary::Change> changeOver(const WeightTrend& trend, int days)
{
    const QList<WeightTrend::Day>& all = trend.days();
    const auto earlier = all.cend() - 1; // every day before the latest one
    const WeightTrend::Day& last = all.constLast();
    const QDate target = last.date.addDays(-days);
    const qint64 slack = std::max(1, days / 7);

    const WeightTrend::Day* base = nullptr;
    for (auto it = std::lower_bound(all.cbegin(), earlier, target.addDays(-slack), dayBefore);
         it != earlier && it->date <= target.addDays(slack); ++it) {
        // On a tie the earlier record: the span is then at least the one named.
        if (!base || std::abs(it->date.daysTo(target)) < std::abs(base->date.daysTo(target)))
            base = &*it;
    }
    const bool near = base;
    if (!near) {
        const auto after = std::upper_bound(all.cbegin(), earlier, target,
                                            [](QDate d, const WeightTrend::Day& day) { return d < day.date; });
        if (after == all.cbegin())
            return std::nullopt;
        base = &*std::prev(after);
    }
    const int realDays = int(base->date.daysTo(last.date));
    return TrendSummary::Change{near ? days : realDays, realDays, last.trendKg - base->trendKg};
}

} // namespace

TrendSummary TrendSummary::of(const WeightTrend& trend, std::optional<double> goalKg, QDate today)
{
    TrendSummary summary;
    summary.goalKg = goalKg;
    if (trend.isEmpty())
        return summary;
    const WeightTrend::Day& last = trend.days().constLast();
    summary.latestDate = last.date;
    summary.today = today;
    summary.latestKg = last.trendKg;

    const std::optional<Change> week = changeOver(trend, 7);
    const std::optional<Change> month = changeOver(trend, 30);
    // After a long gap both compare with the record before it: one figure says it.
    if (week && !(month && month->realDays == week->realDays))
        summary.changes << *week;
    if (month)
        summary.changes << *month;
    if (!summary.changes.isEmpty()) {
        const Change& over = summary.changes.constLast();
        summary.ratePerWeekKg = over.kg * 7 / over.realDays;
        summary.rateDays = over.realDays;
    }
    if (!goalKg)
        return summary;

    const double distance = *goalKg - last.trendKg;
    summary.toGoalKg = distance;
    summary.goalReached = shown(distance) == 0;
    if (summary.goalReached)
        return summary;
    // Which way the goal lies is told by where the trend began: a goal that
    // was below it and is now above it has been passed, and the other way round.
    const double startedFrom = shown(*goalKg - trend.days().constFirst().trendKg);
    if ((startedFrom < 0 && distance > 0) || (startedFrom > 0 && distance < 0)) {
        summary.goalPassed = true;
        return summary;
    }
    if (!summary.ratePerWeekKg)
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
    const QDate reachedMonth(reached.year(), reached.month(), 1);
    // A log that stopped long ago would name a month already gone.
    if (!today.isValid() || reachedMonth >= QDate(today.year(), today.month(), 1))
        summary.goalMonth = reachedMonth;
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

QString TrendSummary::agoText(QDate day, QDate today)
{
    const qint64 days = day.daysTo(today);
    if (days < 60)
        return QStringLiteral("%1日前").arg(days);
    const int months = (today.year() - day.year()) * 12 + today.month() - day.month() - (today.day() < day.day());
    if (months < 24)
        return QStringLiteral("%1か月前").arg(months);
    return QStringLiteral("%1年前").arg(months / 12);
}

QStringList TrendSummary::parts() const
{
    QStringList items;
    if (latestKg) {
        QString when = latestDate.toString(u"yyyy/MM/dd") + QStringLiteral(" 現在");
        // Figures of a log left for a while are not today's: the line says so.
        if (today.isValid() && latestDate.daysTo(today) > 7)
            when += QStringLiteral("（%1）").arg(agoText(latestDate, today));
        items << when;
        items << QStringLiteral("トレンド ") + kg(*latestKg);
        for (const Change& change : changes)
            items << QStringLiteral("%1日で ").arg(change.shownDays) + signedKg(change.kg);
        if (ratePerWeekKg)
            items << QStringLiteral("%1日間の平均で 1週あたり ").arg(rateDays) + signedKg(*ratePerWeekKg);
    } else {
        items << QStringLiteral("記録がありません");
    }
    if (goalReached) {
        items << QStringLiteral("目標体重に届きました");
    } else if (goalPassed) {
        items << QStringLiteral("目標体重を %1 %2")
                     .arg(kg(std::fabs(*toGoalKg)),
                          *toGoalKg > 0 ? QStringLiteral("下回りました") : QStringLiteral("上回りました"));
    } else if (toGoalKg) {
        QString goal = QStringLiteral("目標まであと ") + kg(std::fabs(*toGoalKg));
        if (goalMonth)
            goal += QStringLiteral("（このペースで %1年%2月ごろ）").arg(goalMonth->year()).arg(goalMonth->month());
        else if (movingAway)
            goal += QStringLiteral("（いまは遠ざかっています）");
        items << goal;
    }
    return items;
}

QString TrendSummary::text() const
{
    return parts().join(QChar(0x3000));
}
