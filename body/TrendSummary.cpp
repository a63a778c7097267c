#include "TrendSummary.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounded to the decimals shown, so that a figure the user reads as 0.0 is 0.
// Half rounds away from zero as on paper: weights are decimals, and the mean
// of 80.1 and 79.8 is a hair below 79.95 in binary.
double shown(double value, int decimals = 1)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale + std::copysign(1e-9, value)) / scale;
}

// A pace a week, the two decimals it is shown with: the goal's month is
// worked out from it, so that the figures on the line add up for the reader.
constexpr int kRateDecimals = 2;
constexpr double kDaysInMonth = 30; // 「1か月で約」: as 「ここ30日」 counts a month

bool dayBefore(const WeightTrend::Day& day, QDate date)
{
    return day.date < date;
}

// The change from the record nearest to days before the latest one, when a
// record lies within a seventh of that span of the day (a day at least);
// otherwise from the last record before it, over the span that really passed.
std::optional<TrendSummary::Change> changeOver(const WeightTrend& trend, int days)
{
    const WeightTrend::Days all = trend.days();
    const auto earlier = all.cend() - 1; // every day before the latest one
    const WeightTrend::Day last = all.constLast();
    const QDate target = last.date.addDays(-days);
    const qint64 slack = std::max(1, days / 7);

    std::optional<WeightTrend::Day> base;
    for (auto it = std::lower_bound(all.cbegin(), earlier, target.addDays(-slack), dayBefore);
         it != earlier && it->date <= target.addDays(slack); ++it) {
        // On a tie the earlier record: the span is then at least the one named.
        if (!base || std::abs(it->date.daysTo(target)) < std::abs(base->date.daysTo(target)))
            base = *it;
    }
    const bool near = base.has_value();
    if (!near) {
        const auto after = std::upper_bound(all.cbegin(), earlier, target,
                                            [](QDate d, const WeightTrend::Day& day) { return d < day.date; });
        if (after == all.cbegin())
            return std::nullopt;
        base = *std::prev(after);
    }
    const int realDays = int(base->date.daysTo(last.date));
    return TrendSummary::Change{near ? days : realDays, realDays, last.trendKg - base->trendKg, base->date};
}

// The days of trend within view, as a range of its days.
std::pair<WeightTrend::Days::const_iterator, WeightTrend::Days::const_iterator>
daysIn(const WeightTrend& trend, const TrendSummary::View& view)
{
    const WeightTrend::Days all = trend.days();
    const auto begin = view.first.isValid() ? std::lower_bound(all.cbegin(), all.cend(), view.first, dayBefore)
                                            : all.cbegin();
    const auto end = view.last.isValid()
                         ? std::upper_bound(begin, all.cend(), view.last,
                                            [](QDate d, const WeightTrend::Day& day) { return d < day.date; })
                         : all.cend();
    return {begin, end};
}

std::optional<TrendSummary::InView> inViewOf(const WeightTrend& trend, const TrendSummary::View& view)
{
    const auto [begin, end] = daysIn(trend, view);
    if (begin == end)
        return std::nullopt;
    const qsizetype firstPoint = trend.firstPointOf(begin.index());
    const qsizetype endPoint = trend.firstPointOf(end.index());
    if (endPoint - firstPoint < 2)
        return std::nullopt; // one record: its weight is all three
    double sum = 0;
    for (qsizetype d = begin.index(); d < end.index(); ++d)
        sum += trend.meanOfDay(d);
    TrendSummary::InView figures{sum / double(end - begin), trend.weightAt(firstPoint), trend.weightAt(firstPoint)};
    for (qsizetype i = firstPoint + 1; i < endPoint; ++i) {
        figures.lowestKg = std::min(figures.lowestKg, trend.weightAt(i));
        figures.highestKg = std::max(figures.highestKg, trend.weightAt(i));
    }
    return figures;
}

} // namespace

TrendSummary TrendSummary::of(const WeightTrend& trend, std::optional<Goal> goal, QDate today, View view)
{
    TrendSummary summary;
    if (goal)
        summary.goalKg = goal->kg;
    if (trend.isEmpty())
        return summary;
    const WeightTrend::Day& last = trend.days().constLast();
    summary.latestDate = last.date;
    summary.today = today;
    summary.latestKg = last.trendKg;

    QList<Change> changes;
    const std::optional<Change> week = changeOver(trend, 7);
    const std::optional<Change> month = changeOver(trend, 30);
    // After a long gap both compare with the record before it: one figure says it.
    if (week && !(month && month->realDays == week->realDays))
        changes << *week;
    if (month)
        changes << *month;
    QDate paceFrom;
    if (!changes.isEmpty()) {
        const Change& over = changes.constLast();
        // Over a week the pace a week is the change itself: the change says
        // it, to its one decimal. Over a longer span the pace says it, with
        // the month beside it.
        const bool paceSaid = over.realDays > 7;
        summary.ratePerWeekKg = shown(over.kg * 7 / over.realDays, paceSaid ? kRateDecimals : 1);
        if (paceSaid) {
            summary.paceDays = over.shownDays;
            paceFrom = over.from;
            changes.removeLast();
        }
    }
    summary.changes = changes;

    const auto [firstInView, endInView] = daysIn(trend, view);
    if (endInView - firstInView >= 2) {
        const WeightTrend::Day& to = *std::prev(endInView);
        const SinceStart since{firstInView->date, to.date, to.trendKg - firstInView->trendKg};
        // The same two records as a change or the pace: said already.
        bool said = to.date == last.date && paceFrom == since.from;
        for (const Change& change : changes)
            said = said || (to.date == last.date && change.from == since.from);
        if (!said)
            summary.sinceStart = since;
    }
    summary.inView = inViewOf(trend, view);
    if (!goal)
        return summary;

    const double distance = goal->kg - last.trendKg;
    summary.toGoalKg = distance;
    summary.goalReached = shown(distance) == 0;
    if (summary.goalReached)
        return summary;
    // Which way the goal lies is told by where the trend stood when it was
    // set: a goal that was below it and is now above it has been passed, and
    // the other way round. A log's first record may be years older than the
    // goal, and on either side of it.
    const double startedFrom = shown(goal->kg - goal->fromKg.value_or(last.trendKg));
    if ((startedFrom < 0 && distance > 0) || (startedFrom > 0 && distance < 0)) {
        summary.goalPassed = true;
        return summary;
    }
    if (!summary.ratePerWeekKg)
        return summary;
    const double rate = *summary.ratePerWeekKg;
    if (rate == 0)
        return summary;
    if ((rate > 0) != (distance > 0)) {
        summary.movingAway = true;
        return summary;
    }
    // From the figures shown: at least 0.01 kg a week and at most 500 kg away,
    // so the day is within QDate's years.
    const qint64 days = qint64(std::ceil(shown(distance) / rate * 7));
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

QString TrendSummary::signedKg(double value, int decimals)
{
    const double v = shown(value, decimals);
    const QString figure = QString::asprintf("%.*f kg", decimals, std::fabs(v));
    if (v == 0)
        return QStringLiteral("±") + figure;
    // U+2212, the minus sign, which screen readers read as minus.
    return (v > 0 ? QStringLiteral("+") : QStringLiteral("\u2212")) + figure;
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
        items << QStringLiteral("移動平均 ") + kg(*latestKg);
        if (sinceStart) {
            const QString from = sinceStart->from.toString(u"yyyy/MM/dd");
            const QString span = sinceStart->to == latestDate
                                     ? QStringLiteral("（%1 から）").arg(from)
                                     : QStringLiteral("（%1 から %2 まで）").arg(from, sinceStart->to.toString(u"yyyy/MM/dd"));
            items << QStringLiteral("開始から ") + signedKg(sinceStart->kg) + span;
        }
        for (const Change& change : changes)
            items << QStringLiteral("%1日で ").arg(change.shownDays) + signedKg(change.kg);
        if (paceDays > 0) {
            items << QStringLiteral("ここ%1日のペース：1週あたり %2（1か月で約 %3）")
                         .arg(paceDays)
                         .arg(signedKg(*ratePerWeekKg, kRateDecimals), signedKg(*ratePerWeekKg / 7 * kDaysInMonth));
        }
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
    if (inView) {
        items << QStringLiteral("この期間：平均 %1\u3000最低 %2\u3000最高 %3")
                     .arg(kg(inView->meanKg), kg(inView->lowestKg), kg(inView->highestKg));
    }
    return items;
}

QString TrendSummary::text() const
{
    return parts().join(QChar(0x3000));
}
