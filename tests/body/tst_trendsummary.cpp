#include "DayRecords.h"
#include "TrendSummary.h"
#include "WeightTrend.h"

#include <QTest>

#include <cmath>

// The figures under the chart that follow what is in view, said once each,
// and the side a goal is approached from; the trend's gaps. Plain values, no
// window.

using namespace DayRecords;

namespace {

QList<Rec> line(int from, int count, double first, double perDay)
{
    return dailyLine(from, count, first, perDay);
}

// 15 kg lost in 8 months, from 92.5 kg on 1 January.
QList<Rec> eightMonths()
{
    return line(0, 240, 92.5, -15.0 / 240);
}

QDate day(int d)
{
    return d < 0 ? QDate() : kStart.addDays(d);
}

} // namespace

Q_DECLARE_METATYPE(QList<Rec>)
Q_DECLARE_METATYPE(std::optional<double>)

class TestTrendSummary : public QObject
{
    Q_OBJECT
private slots:
    void inView_data();
    void inView();
    void goalSide_data();
    void goalSide();
    void gaps_data();
    void gaps();
};

void TestTrendSummary::inView_data()
{
    QTest::addColumn<QList<Rec>>("recs");
    QTest::addColumn<int>("first"); // the view's first and last day, after kStart; -1: open
    QTest::addColumn<int>("last");
    QTest::addColumn<QString>("text");

    QTest::newRow("the whole log: the total since the first record")
        << eightMonths() << -1 << -1
        << u"2026/08/28 現在　移動平均 78.1 kg　開始から −14.4 kg（2026/01/01 から）　7日で −0.4 kg　ここ30日のペース：1週あたり −0.44 kg（1か月で約 −1.9 kg）　この期間：平均 85.0 kg　最低 77.6 kg　最高 92.5 kg"_qs;
    QTest::newRow("three months in view: from its first record")
        << eightMonths() << 147 << 239
        << u"2026/08/28 現在　移動平均 78.1 kg　開始から −5.7 kg（2026/05/28 から）　7日で −0.4 kg　ここ30日のペース：1週あたり −0.44 kg（1か月で約 −1.9 kg）　この期間：平均 80.4 kg　最低 77.6 kg　最高 83.3 kg"_qs;
    QTest::newRow("a view in the past: from its first to its last record")
        << eightMonths() << 31 << 58
        << u"2026/08/28 現在　移動平均 78.1 kg　開始から −1.7 kg（2026/02/01 から 2026/02/28 まで）　7日で −0.4 kg　ここ30日のペース：1週あたり −0.44 kg（1か月で約 −1.9 kg）　この期間：平均 89.7 kg　最低 88.9 kg　最高 90.6 kg"_qs;
    // The pace over the 30 days in view already says the change since its first record.
    QTest::newRow("the view is the pace's span: said once")
        << eightMonths() << 209 << 239
        << u"2026/08/28 現在　移動平均 78.1 kg　7日で −0.4 kg　ここ30日のペース：1週あたり −0.44 kg（1か月で約 −1.9 kg）　この期間：平均 78.5 kg　最低 77.6 kg　最高 79.4 kg"_qs;
    QTest::newRow("the view is the week's span: said once")
        << eightMonths() << 232 << 239
        << u"2026/08/28 現在　移動平均 78.1 kg　7日で −0.4 kg　ここ30日のペース：1週あたり −0.44 kg（1か月で約 −1.9 kg）　この期間：平均 77.8 kg　最低 77.6 kg　最高 78.0 kg"_qs;
    QTest::newRow("a new user's two records")
        << QList<Rec>{{0, 80.1}, {1, 79.8}} << -1 << -1
        << u"2026/01/02 現在　移動平均 80.1 kg　開始から ±0.0 kg（2026/01/01 から）　この期間：平均 80.0 kg　最低 79.8 kg　最高 80.1 kg"_qs;
    QTest::newRow("one record in view: its weight is not said three times")
        << QList<Rec>{{0, 80.1}, {20, 79.0}} << 10 << 25 << u"2026/01/21 現在　移動平均 79.1 kg　ここ20日のペース：1週あたり −0.34 kg（1か月で約 −1.5 kg）"_qs;
    // Weighed twice on one day: the day counts once in the average, both records in the range.
    QTest::newRow("a day weighed twice")
        << QList<Rec>{{0, 60}, {0, 62}, {1, 61}} << -1 << -1
        << u"2026/01/02 現在　移動平均 61.0 kg　開始から ±0.0 kg（2026/01/01 から）　この期間：平均 61.0 kg　最低 60.0 kg　最高 62.0 kg"_qs;
    QTest::newRow("nothing in view") << QList<Rec>{{0, 60}, {40, 62}} << 10 << 20
                                     << u"2026/02/10 現在　移動平均 62.0 kg　ここ40日のペース：1週あたり +0.34 kg（1か月で約 +1.5 kg）"_qs;
}

void TestTrendSummary::inView()
{
    QFETCH(QList<Rec>, recs);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QString, text);

    const WeightTrend trend(pointsOf(recs));
    const QDate latest = trend.days().constLast().date;
    QCOMPARE(TrendSummary::of(trend, std::nullopt, latest, {day(first), day(last)}).text(), text);
}

void TestTrendSummary::goalSide_data()
{
    QTest::addColumn<QList<Rec>>("recs");
    QTest::addColumn<double>("goal");
    QTest::addColumn<std::optional<double>>("from"); // the trend when the goal was set
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("passed");

    // Ten years from 65 kg up to 80, then down to about 77.5 over two months.
    const QList<Rec> tenYears = line(0, 3650, 65, 15.0 / 3650) + line(3650, 60, 80, -2.5 / 60);
    const std::optional<double> unknown;
    QTest::newRow("losing toward it, the log began below it: not passed")
        << tenYears << 75.0 << std::optional<double>(78.5) << u"目標まであと 2.9 kg（このペースで 2036年5月ごろ）"_qs << false;
    QTest::newRow("set before its side was kept: the latest trend's side")
        << tenYears << 75.0 << unknown << u"目標まであと 2.9 kg（このペースで 2036年5月ごろ）"_qs << false;
    QTest::newRow("losing, crossed since it was set: passed")
        << tenYears << 78.5 << std::optional<double>(79.5) << u"目標体重を 0.6 kg 下回りました"_qs << true;
    QTest::newRow("gaining, crossed since it was set: passed")
        << line(0, 61, 50, 0.05) << 52.0 << std::optional<double>(50.5) << u"目標体重を 0.6 kg 上回りました"_qs << true;
    QTest::newRow("set above the trend, now moving away: not passed")
        << tenYears << 79.0 << std::optional<double>(77.8) << u"目標まであと 1.1 kg（いまは遠ざかっています）"_qs << false;
    QTest::newRow("within 0.05 kg: reached")
        << line(0, 40, 60, 0) << 60.04 << std::optional<double>(62.0) << u"目標体重に届きました"_qs << false;
}

void TestTrendSummary::goalSide()
{
    QFETCH(QList<Rec>, recs);
    QFETCH(double, goal);
    QFETCH(std::optional<double>, from);
    QFETCH(QString, said);
    QFETCH(bool, passed);

    const WeightTrend trend(pointsOf(recs));
    const QDate latest = trend.days().constLast().date;
    // On the latest day alone: the goal is the line's last part.
    const TrendSummary s = TrendSummary::of(trend, TrendSummary::Goal{goal, from}, latest, {latest, latest});
    QCOMPARE(s.parts().constLast(), said);
    QCOMPARE(s.goalPassed, passed);
    if (s.goalMonth) {
        // The month follows from the figures on the line: the distance to one
        // decimal and the pace to the two it is shown with.
        const double rate = *s.ratePerWeekKg;
        QCOMPARE(std::round(rate * 100), rate * 100);
        const double distance = std::round(*s.toGoalKg * 10) / 10;
        const QDate reached = latest.addDays(qint64(std::ceil(distance / rate * 7)));
        QCOMPARE(*s.goalMonth, QDate(reached.year(), reached.month(), 1));
    }
}

void TestTrendSummary::gaps_data()
{
    QTest::addColumn<QList<Rec>>("recs");
    QTest::addColumn<QList<int>>("restarts"); // the days the trend restarts on, after a gap
    QTest::addColumn<int>("hovered"); // a day
    QTest::addColumn<int>("gapDays"); // the days without a record around it; 0: no gap

    QTest::newRow("daily: no gap") << line(0, 30, 60, 0) << QList<int>{} << 10 << 0;
    QTest::newRow("a week apart: no gap") << QList<Rec>{{0, 60}, {7, 61}} << QList<int>{} << 3 << 0;
    QTest::newRow("eight days apart: a gap of seven days")
        << QList<Rec>{{0, 60}, {8, 61}} << QList<int>{8} << 4 << 7;
    QTest::newRow("on the record after the gap: none") << QList<Rec>{{0, 60}, {8, 61}} << QList<int>{8} << 8 << 0;
    QTest::newRow("on the record before it: none") << QList<Rec>{{0, 60}, {8, 61}} << QList<int>{8} << 0 << 0;
    QTest::newRow("a 50-day pause in a daily log")
        << line(0, 30, 70, -0.05) + line(80, 30, 68, -0.05) << QList<int>{80} << 29 + 50 << 50;
    QTest::newRow("before the first record: none") << QList<Rec>{{5, 60}, {20, 61}} << QList<int>{20} << 2 << 0;
    QTest::newRow("after the latest record: none") << QList<Rec>{{5, 60}, {20, 61}} << QList<int>{20} << 30 << 0;
}

void TestTrendSummary::gaps()
{
    QFETCH(QList<Rec>, recs);
    QFETCH(QList<int>, restarts);
    QFETCH(int, hovered);
    QFETCH(int, gapDays);

    const WeightTrend trend(pointsOf(recs));
    QList<int> after;
    for (const WeightTrend::Day& d : trend.days()) {
        if (d.afterGap)
            after << int(kStart.daysTo(d.date));
    }
    QCOMPARE(after, restarts);
    const std::optional<WeightTrend::Gap> gap = trend.gapAt(day(hovered));
    QCOMPARE(gap ? gap->days() : 0, gapDays);
    // The rule across a gap is the one of every day: moved by 1 - 0.9^k.
    if (gap) {
        const auto next = std::find_if(trend.days().cbegin(), trend.days().cend(),
                                       [&](const WeightTrend::Day& d) { return d.date > gap->last; });
        const WeightTrend::Day& before = *std::prev(next);
        const double step = 1 - std::pow(0.9, double(before.date.daysTo(next->date)));
        QCOMPARE(next->trendKg, before.trendKg + step * (next->meanKg - before.trendKg));
    }
}

QTEST_APPLESS_MAIN(TestTrendSummary)
#include "tst_trendsummary.moc"
