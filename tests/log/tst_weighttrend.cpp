/*
 * Checks the figures behind the history chart, from a log's bytes to the text under the chart.
 * Records become WeightPoint values, either built directly or read by LogHistory and
 * HistoryPoints; WeightTrend sorts them, averages those of one day and smooths from day to day.
 * TrendSummary, TrendCheck and the BMI bands are then tested on results worked out by hand. Later
 * tests hold two ways to the same result against each other, such as HistoryPoints against the
 * record reader and HistoryTrend against a trend built from a list. Those on stored points and
 * trends compare exactly, so rounding matters there.
 */
#include "Bmi.h"
#include "DayRecords.h"
#include "BmiBands.h"
#include "BmiClass.h"
#include "HistoryPoints.h"
#include "TestFiles.h"
#include "TrendCheck.h"
#include "TrendSummary.h"
#include "WeightTrend.h"

#include <QTemporaryDir>
#include <QTest>

#include <bit>
#include <cmath>
#include <limits>

// The numbers the history chart draws: the trend, the summary line under it
// and the BMI bands behind it. All plain values, no window.

using namespace DayRecords;

namespace {

// Daily records for days [0, count) with weight first + perDay * day.
QList<Rec> line(int count, double first, double perDay)
{
    return dailyLine(0, count, first, perDay);
}

} // namespace

// Qt Test stores table columns as QVariant, so types that Qt does not know by itself have to be
// declared as metatypes.
Q_DECLARE_METATYPE(QList<Rec>)
Q_DECLARE_METATYPE(std::optional<double>)

class TestWeightTrend : public QObject
{
    Q_OBJECT
private slots:
    void trend_data();
    void trend();
    void outOfOrderAndUnreadableRecords();
    void summary_data();
    void summary();
    void trendAroundADay_data();
    void trendAroundADay();
    void bands_data();
    void bands();
    void pointsOfALog();
    void pointsAgreeWithTheReader_data();
    void pointsAgreeWithTheReader();
    void heightReadAlikeByChartAndCorrection_data();
    void heightReadAlikeByChartAndCorrection();
    void pointsComeBackAsGiven_data();
    void pointsComeBackAsGiven();
    void everyDaysTrendAsWorkedOutInOrder();
    void trendOfALogPointByPoint();
};

void TestWeightTrend::trend_data()
{
    QTest::addColumn<QList<Rec>>("recs");
    QTest::addColumn<QList<double>>("daily"); // the trend at the end of each day with a record

    QTest::newRow("single record") << QList<Rec>{{0, 60.4}} << QList<double>{60.4};
    // A day moves the trend by a tenth of the distance to the new weight: 60 + 0.1 * (70 - 60) =
    // 61.
    QTest::newRow("next day moves a tenth") << QList<Rec>{{0, 60}, {1, 70}} << QList<double>{60, 61};
    // Three days apart, 1 - 0.729 = 0.271 of the distance is covered at once, so the trend is
    // 62.71, as if the new weight had held on the days between.
    QTest::newRow("gap of 3 days moves 1 - 0.9^3")
        << QList<Rec>{{0, 60}, {3, 70}} << QList<double>{60, 60 + 0.271 * 10};
    QTest::newRow("gap of 40 days nearly catches up")
        << QList<Rec>{{0, 60}, {40, 70}} << QList<double>{60, 60 + (1 - std::pow(0.9, 40)) * 10};
    QTest::newRow("flat") << line(5, 58, 0) << QList<double>{58, 58, 58, 58, 58};
    // The two records of day 1 average 71, which gives 60 + 0.1 * 11 = 61.1. The weight on day 2
    // equals the trend and leaves it where it is.
    QTest::newRow("two records on a day count as their mean")
        << QList<Rec>{{0, 60}, {1, 70}, {1, 72}, {2, 61.1}} << QList<double>{60, 61.1, 61.1};
    QTest::newRow("first day's records averaged") << QList<Rec>{{0, 60}, {0, 62}} << QList<double>{61};
}

void TestWeightTrend::trend()
{
    QFETCH(QList<Rec>, recs);
    QFETCH(QList<double>, daily);

    const WeightTrend t(pointsOf(recs));
    QCOMPARE(t.days().size(), daily.size());
    for (qsizetype i = 0; i < daily.size(); ++i) {
        QVERIFY2(std::fabs(t.days()[i].trendKg - daily[i]) < 1e-9, qPrintable(QString::number(i)));
        QCOMPARE(*t.trendOn(t.days()[i].date), t.days()[i].trendKg);
    }
    // Before the first record there is no trend at all. After the last one, the latest value is
    // carried on without limit.
    QCOMPARE(t.trendOn(kStart.addDays(-1)), std::nullopt);
    QCOMPARE(*t.trendOn(kStart.addDays(1000)), t.days().constLast().trendKg);
    // Every record's trend is its day's.
    for (qsizetype i = 0; i < t.points().size(); ++i)
        QCOMPARE(t.trendAtPoint(i), *t.trendOn(t.points()[i].date));
}

void TestWeightTrend::outOfOrderAndUnreadableRecords()
{
    QList<WeightPoint> points = pointsOf({{3, 70}, {0, 60}, {1, 65}});
    // This record now comes after the one of the same day that is appended next, so the order
    // within a day has to come from the time.
    points[2].time = QTime(21, 0);
    points.append({kStart.addDays(1), QTime(6, 0), 64, 171, 3}); // earlier the same day
    points.append({QDate(), QTime(7, 0), 99, 170, 4}); // date that does not read
    points.append({kStart.addDays(2), QTime(7, 0), 0, 170, 5}); // weight 0
    points.append({kStart.addDays(2), QTime(7, 0), std::numeric_limits<double>::quiet_NaN(), 170, 6});
    points.append({kStart.addDays(2), QTime(7, 0), -3, 170, 7});
    points.append({kStart.addDays(4), QTime(), 71, 0, 8}); // time and height that do not read: still drawn

    const WeightTrend t(points);
    QList<qsizetype> rows;
    for (const WeightPoint& p : t.points())
        rows << p.row;
    // Ordered by date and then time: row 3 at 06:00 stands before row 2 at 21:00. Rows 4 to 7 are
    // dropped for their date or weight, while row 8 stays.
    QCOMPARE(rows, (QList<qsizetype>{1, 3, 2, 0, 8}));
    QCOMPARE(t.days().size(), 4);
    QCOMPARE(t.days()[1].meanKg, 64.5);
    // The day's first point is an index into the sorted points, not a row of the log.
    QCOMPARE(t.days()[1].firstPoint, 1);
    // Day 1 has the mean 64.5, which is 4.5 above the start, so the trend goes to 60.45.
    const double day1 = 60 + 0.1 * 4.5;
    // From day 1 to day 3 is two days, hence 1 - 0.9 * 0.9 = 0.19 of the distance.
    const double day3 = day1 + 0.19 * (70 - day1);
    QVERIFY(std::fabs(t.days()[2].trendKg - day3) < 1e-9);
    // The latest record has no height: the bands take the one before.
    QCOMPARE(t.latestHeightCm(), 170.0);
    // Without any record the height is 0, which stands for no height.
    QCOMPARE(WeightTrend(pointsOf({})).latestHeightCm(), 0.0);
}

void TestWeightTrend::summary_data()
{
    QTest::addColumn<QList<Rec>>("recs");
    QTest::addColumn<std::optional<double>>("goal");
    QTest::addColumn<int>("today"); // days after the latest record
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("month");

    const std::optional<double> none;
    const QList<Rec> losing = line(61, 70, -0.05); // trend 67.45 on 2 March, -0.35 kg a week
    QTest::newRow("no records") << QList<Rec>{} << none << 0 << u"記録がありません"_qs << QDate();
    QTest::newRow("no records, goal")
        << QList<Rec>{} << std::optional<double>(60) << 0 << u"記録がありません"_qs << QDate();
    QTest::newRow("single record") << QList<Rec>{{0, 60.4}} << none << 0
                                   << u"2026/01/01 現在　移動平均 60.4 kg"_qs << QDate();
    // One record gives a distance to the goal but no rate of change, so no month can be named.
    QTest::newRow("single record, goal below: no pace yet")
        << QList<Rec>{{0, 60.4}} << std::optional<double>(58) << 0
        << u"2026/01/01 現在　移動平均 60.4 kg　目標まであと 2.4 kg"_qs << QDate();
    // With a pace of zero the goal would never be reached, so the text gives the distance alone.
    QTest::newRow("flat, goal below: never reached")
        << line(40, 60, 0) << std::optional<double>(58) << 0
        << u"2026/02/09 現在　移動平均 60.0 kg　7日で ±0.0 kg　ここ30日のペース：1週あたり ±0.00 kg（1か月で約 ±0.0 kg）　目標まであと 2.0 kg"_qs
        << QDate();
    // From 67.45 to 65 is 2.45 kg. At 0.05 kg a day that takes 49 days, from 2 March to 20 April,
    // and only the month is shown.
    QTest::newRow("losing, goal below: month reached")
        << losing << std::optional<double>(65) << 0
        << u"2026/03/02 現在　移動平均 67.4 kg　7日で −0.3 kg　ここ30日のペース：1週あたり −0.35 kg（1か月で約 −1.5 kg）　目標まであと 2.4 kg（このペースで 2026年4月ごろ）"_qs
        << QDate(2026, 4, 1);
    QTest::newRow("gaining, goal above: month reached")
        << line(61, 50, 0.05) << std::optional<double>(55) << 0
        << u"2026/03/02 現在　移動平均 52.6 kg　7日で +0.3 kg　ここ30日のペース：1週あたり +0.35 kg（1か月で約 +1.5 kg）　目標まであと 2.4 kg（このペースで 2026年4月ごろ）"_qs
        << QDate(2026, 4, 1);
    // The pace leads away from the goal, so the text says so and goalMonth stays empty.
    QTest::newRow("losing, goal above: moving away")
        << losing << std::optional<double>(75) << 0
        << u"2026/03/02 現在　移動平均 67.4 kg　7日で −0.3 kg　ここ30日のペース：1週あたり −0.35 kg（1か月で約 −1.5 kg）　目標まであと 7.6 kg（いまは遠ざかっています）"_qs
        << QDate();
    // The trend is 60.0 and the goal 60.04. The 0.04 kg between them counts as reached, although
    // the goal is not met exactly.
    QTest::newRow("goal within 0.05 kg: reached")
        << line(40, 60, 0) << std::optional<double>(60.04) << 0
        << u"2026/02/09 現在　移動平均 60.0 kg　7日で ±0.0 kg　ここ30日のペース：1週あたり ±0.00 kg（1か月で約 ±0.0 kg）　目標体重に届きました"_qs
        << QDate();
    // The direction of a goal comes from the trend when it was set: 68.5 is below the first value
    // of 70, so it is a goal to lose weight. At 67.45 it has been passed by about 1.05 kg, shown
    // as 1.1.
    QTest::newRow("weight-loss goal passed")
        << losing << std::optional<double>(68.5) << 0
        << u"2026/03/02 現在　移動平均 67.4 kg　7日で −0.3 kg　ここ30日のペース：1週あたり −0.35 kg（1か月で約 −1.5 kg）　目標体重を 1.1 kg 下回りました"_qs
        << QDate();
    QTest::newRow("weight-gain goal passed")
        << line(61, 50, 0.05) << std::optional<double>(52)
        << 0
        << u"2026/03/02 現在　移動平均 52.6 kg　7日で +0.3 kg　ここ30日のペース：1週あたり +0.35 kg（1か月で約 +1.5 kg）　目標体重を 0.6 kg 上回りました"_qs
        << QDate();
    QTest::newRow("10 days: the 7-day change is the pace, said once")
        << line(10, 60, 0.1) << none << 0
        << u"2026/01/10 現在　移動平均 60.3 kg　7日で +0.3 kg"_qs << QDate();
    // 5 kg over 61 days is 0.57 kg a week, not 5 kg in 7 days.
    QTest::newRow("two months' gap: one change, over the real span")
        << line(60, 80, 0) + QList<Rec>{{120, 75}} << std::optional<double>(70) << 0
        << u"2026/05/01 現在　移動平均 75.0 kg　ここ61日のペース：1週あたり −0.57 kg（1か月で約 −2.4 kg）　目標まであと 5.0 kg（このペースで 2026年7月ごろ）"_qs
        << QDate(2026, 7, 1);
    // The trend rises from 60 to about 69.85 in 40 days, or 1.72 kg a week. The 10.15 kg left take
    // about 41 days from 10 February, which ends in March.
    QTest::newRow("gap: changes span the gap")
        << QList<Rec>{{0, 60}, {40, 70}} << std::optional<double>(80) << 0
        << u"2026/02/10 現在　移動平均 69.9 kg　ここ40日のペース：1週あたり +1.72 kg（1か月で約 +7.4 kg）　目標まであと 10.1 kg（このペースで 2026年3月ごろ）"_qs
        << QDate(2026, 3, 1);
    // The latest record is on day 50 and the one before on day 40. The short change therefore
    // covers ten days and says so, while a record on day 20 lies exactly 30 days back.
    QTest::newRow("ten days' gap: the week's change says its span, the month's is near a record")
        << line(41, 60, 0.1) + QList<Rec>{{50, 66}} << none << 0
        << u"2026/02/20 現在　移動平均 65.0 kg　10日で +1.9 kg　ここ30日のペース：1週あたり +0.88 kg（1か月で約 +3.8 kg）"_qs
        << QDate();
    QTest::newRow("every other day: from the records nearest to 7 and 30 days back")
        << QList<Rec>{{0, 70}, {2, 70}, {30, 69}, {52, 68}, {54, 68}, {58, 67}, {60, 67}} << none << 0
        << u"2026/03/02 現在　移動平均 67.6 kg　7日で −0.5 kg　ここ30日のペース：1週あたり −0.34 kg（1か月で約 −1.5 kg）"_qs
        << QDate();
    QTest::newRow("a week since the latest record: no more said")
        << line(10, 60, 0.1) << none << 7
        << u"2026/01/10 現在　移動平均 60.3 kg　7日で +0.3 kg"_qs << QDate();
    // Seven days without a record are passed over in silence; from the eighth the text says how
    // old the latest record is.
    QTest::newRow("eight days since: how long ago")
        << line(10, 60, 0.1) << none << 8
        << u"2026/01/10 現在（8日前）　移動平均 60.3 kg　7日で +0.3 kg"_qs
        << QDate();
    QTest::newRow("70 days since: in months")
        << line(10, 60, 0.1) << none << 70
        << u"2026/01/10 現在（2か月前）　移動平均 60.3 kg　7日で +0.3 kg"_qs
        << QDate();
    // 1100 days are a little over three years, and whole years are shown.
    QTest::newRow("three years since: in years")
        << QList<Rec>{{0, 60.4}} << none << 1100 << u"2026/01/01 現在（3年前）　移動平均 60.4 kg"_qs << QDate();
    // 31 days after 2 March is 2 April, so the month in which the goal is expected has begun but
    // is not over.
    QTest::newRow("goal month in the month of today: still named")
        << losing << std::optional<double>(65) << 31
        << u"2026/03/02 現在（31日前）　移動平均 67.4 kg　7日で −0.3 kg　ここ30日のペース：1週あたり −0.35 kg（1か月で約 −1.5 kg）　目標まであと 2.4 kg（このペースで 2026年4月ごろ）"_qs
        << QDate(2026, 4, 1);
    // 61 days after 2 March is 2 May. April has passed, so the distance is still given but no
    // month.
    QTest::newRow("goal month already past: not named")
        << losing << std::optional<double>(65) << 61
        << u"2026/03/02 現在（2か月前）　移動平均 67.4 kg　7日で −0.3 kg　ここ30日のペース：1週あたり −0.35 kg（1か月で約 −1.5 kg）　目標まであと 2.4 kg"_qs
        << QDate();
}

void TestWeightTrend::summary()
{
    QFETCH(QList<Rec>, recs);
    QFETCH(std::optional<double>, goal);
    QFETCH(int, today);
    QFETCH(QString, text);
    QFETCH(QDate, month);

    const WeightTrend trend(pointsOf(recs));
    // An empty log has no latest day, so the start date is used to have a valid date for today and
    // the range.
    const QDate latest = trend.isEmpty() ? kStart : trend.days().constLast().date;
    // The goal set when the log began; the chart on the latest day alone,
    // which leaves out the figures of a longer view (see tst_trendsummary).
    std::optional<TrendSummary::Goal> set;
    // With no records there is no trend to start from, so the goal is passed without a starting
    // value.
    if (goal)
        set = TrendSummary::Goal{*goal, trend.isEmpty() ? std::nullopt : std::optional(trend.days().constFirst().trendKg)};
    const TrendSummary s = TrendSummary::of(trend, set, latest.addDays(today), {latest, latest});
    QCOMPARE(s.text(), text);
    // The parts joined with an ideographic space must give exactly the full text, so the two
    // cannot drift apart.
    QCOMPARE(s.parts().join(QChar(0x3000)), text);
    // A missing month is compared as an invalid date, which is what the table's QDate() stands
    // for.
    QCOMPARE(s.goalMonth.value_or(QDate()), month);
}

void TestWeightTrend::trendAroundADay_data()
{
    QTest::addColumn<QList<Rec>>("recs");
    QTest::addColumn<int>("day");
    QTest::addColumn<std::optional<double>>("around");
    QTest::addColumn<double>("kg"); // a corrected weight of that day
    QTest::addColumn<bool>("far");

    const QList<Rec> flat = line(10, 70, 0);
    QTest::newRow("latest day, a slip of the point") << flat << 9 << std::optional<double>(70) << 7.02 << true;
    QTest::newRow("latest day, a real change") << flat << 9 << std::optional<double>(70) << 68.5 << false;
    // 15 % of 70 is 10.5, so 80.5 and 59.5 lie exactly on the limits, which still count as near.
    QTest::newRow("15 % above: not yet far") << flat << 9 << std::optional<double>(70) << 80.5 << false;
    QTest::newRow("a little more than 15 % above") << flat << 9 << std::optional<double>(70) << 80.6 << true;
    QTest::newRow("15 % below: not yet far") << flat << 9 << std::optional<double>(70) << 59.5 << false;
    QTest::newRow("a little more than 15 % below") << flat << 9 << std::optional<double>(70) << 59.4 << true;
    // The trend after day 1 is 60 + 0.1 * 10 = 61. Neither the 200 of the day in question nor the
    // later record has any part in it.
    QTest::newRow("a day in the middle: the trend before it")
        << QList<Rec>{{0, 60}, {1, 70}, {2, 200}, {3, 61}} << 2 << std::optional<double>(61) << 61.0 << false;
    // The day is left out as a whole, with its good record as well as the wrong one. What remains
    // is day 0 with 70.
    QTest::newRow("its own day left out: a slip of the latest record")
        << QList<Rec>{{0, 70}, {1, 70}, {1, 7.02}} << 1 << std::optional<double>(70) << 70.2 << false;
    // The first day has no trend before it, so the next day with a record serves instead: 71, not
    // mixed with the 72 of the day after.
    QTest::newRow("the first day: the next day's weight")
        << QList<Rec>{{0, 7.0}, {5, 71}, {6, 72}} << 0 << std::optional<double>(71) << 7.0 << true;
    // Without another day there is no value to compare with. The last column is not looked at in
    // this row, since the test returns before that.
    QTest::newRow("one day only: nothing to hold against")
        << QList<Rec>{{0, 70}, {0, 71}} << 0 << std::optional<double>() << 7.0 << false;
}

void TestWeightTrend::trendAroundADay()
{
    QFETCH(QList<Rec>, recs);
    QFETCH(int, day);
    QFETCH(std::optional<double>, around);
    QFETCH(double, kg);
    QFETCH(bool, far);

    const std::optional<double> trend = TrendCheck::trendAround(WeightTrend(pointsOf(recs)), kStart.addDays(day));
    // Presence is compared before the value, so that an unexpected empty result fails here and is
    // never dereferenced.
    QCOMPARE(trend.has_value(), around.has_value());
    if (!trend)
        return;
    QVERIFY2(std::fabs(*trend - *around) < 1e-9, qPrintable(QString::number(*trend)));
    QCOMPARE(TrendCheck::isFar(kg, *trend), far);
}

void TestWeightTrend::bands_data()
{
    QTest::addColumn<double>("heightCm");
    QTest::addColumn<QList<double>>("boundsKg"); // the five bounds between the six classes
    QTest::addColumn<double>("standardKg");

    // A bound is its BMI times the square of the height in metres: 1.7 * 1.7 = 2.89, and 18.5 *
    // 2.89 = 53.465. The standard weight uses a BMI of 22, which gives 63.58.
    QTest::newRow("170 cm") << 170.0 << QList<double>{53.465, 72.25, 86.7, 101.15, 115.6} << 63.58;
    QTest::newRow("150 cm") << 150.0 << QList<double>{41.625, 56.25, 67.5, 78.75, 90} << 49.5;
    QTest::newRow("200 cm") << 200.0 << QList<double>{74, 100, 120, 140, 160} << 88.0;
}

void TestWeightTrend::bands()
{
    QFETCH(double, heightCm);
    QFETCH(QList<double>, boundsKg);
    QFETCH(double, standardKg);

    const QList<BmiBand> bands = BmiBandsForHeight(heightCm);
    const QStringList names{u"低体重"_qs, u"普通体重"_qs, u"肥満（1度）"_qs, u"肥満（2度）"_qs,
                            u"肥満（3度）"_qs, u"肥満（4度）"_qs};
    const QList<double> bmis{18.5, 25, 30, 35, 40};
    QCOMPARE(bands.size(), 6);
    for (qsizetype i = 0; i < bands.size(); ++i) {
        QCOMPARE(bands[i].name, names[i]);
        // A band starts where the one below it ends, so the bands leave no gap. The first starts
        // at 0 and the last has no upper end.
        const double lowerKg = i == 0 ? 0 : boundsKg[i - 1];
        QVERIFY2(std::fabs(bands[i].lowerKg - lowerKg) < 1e-9, qPrintable(names[i]));
        QCOMPARE(bands[i].lowerBmi, i == 0 ? 0 : bmis[i - 1]);
        if (i + 1 < bands.size()) {
            QVERIFY2(std::fabs(bands[i].upperKg - boundsKg[i]) < 1e-9, qPrintable(names[i]));
            QCOMPARE(bands[i].upperBmi, bmis[i]);
        } else {
            QVERIFY(std::isinf(bands[i].upperKg));
        }
    }
    // Each band is the class the table's 判定 gives for its own BMIs.
    for (qsizetype i = 0; i < bands.size(); ++i) {
        // The index is cast to the class, so the bands and the BmiClass values have to stay in the
        // same order. The lower bound belongs to its own band.
        QCOMPARE(ClassifyBmi(bands[i].lowerBmi), BmiClass(i));
        // The upper bound belongs to the next band, so the largest double below it is the last BMI
        // that must still give this class.
        if (i + 1 < bands.size())
            QCOMPARE(ClassifyBmi(std::nextafter(bands[i].upperBmi, 0.0)), BmiClass(i));
    }
    QVERIFY(std::fabs(StandardWeightKg(heightCm) - standardKg) < 1e-9);
}

void TestWeightTrend::pointsOfALog()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("brelvik.csv"));
    // Rows count the lines of the file from 0, blank ones included, and not the sequence numbers
    // written in them. The last line has no line end and is still read.
    writeBytes(path, ",3,2026_03_05,07:00,170,61,21.107\r\n"
                     "\r\n"
                     ",1,2026_03_03,07:10,\x82\x50\x82\x56\x82\x4f,60,20.761\r\n"
                     ",2,2026_03_31,07:00,170,0,0.000\r\n"
                     ",4,2026_02_30,07:00,170,62,21.453\r\n"
                     ",5,2026_03_04,7:5,170,62,21.453\r\n"
                     ",6,2026_03_04,06:50,169.5,60.5,21.059\n"
                     ",7,2026_03_04,21:00,abc,61.5,21.280\r\n"
                     ",8,2026_03_06,07:00,171cm,61,20.861");
    LogHistory history(path);
    // HistoryPoints works on what read() has taken in, so the file has to be read first.
    history.read();
    const QList<WeightPoint> points = HistoryPoints(history);
    QList<qsizetype> rows;
    for (const WeightPoint& p : points)
        rows << p.row;
    // Left out are the blank line, weight 0, 30 February and the time 7:5. A height that does not
    // read does not cost a record its point.
    QCOMPARE(rows, (QList<qsizetype>{0, 2, 6, 7, 8}));
    QCOMPARE(points[0].heightCm, 170.0);
    QCOMPARE(points[1].heightCm, 0.0); // typed in CP932 digits: no number
    QCOMPARE(points[2].heightCm, 169.5);
    QCOMPARE(points[2].time, QTime(6, 50));
    // The height abc gives 0, as an empty one would, and the weight of that record is still used.
    QCOMPARE(points[3].heightCm, 0.0);
    QCOMPARE(points[2].weightKg, 60.5);
    QCOMPARE(points[4].heightCm, 171.0); // typed with its unit


    // Taken in date order: 3 March, then the two on 4 March as one day, then 5 and 6 March.
    const WeightTrend t(points);
    QCOMPARE(t.days().size(), 4);
    // The two records of 4 March, 60.5 and 61.5, are one day with the mean 61.
    QCOMPARE(t.days()[1].meanKg, 61.0);
    QCOMPARE(t.points()[1].row, 6);
    QCOMPARE(t.points()[2].row, 7);
    QCOMPARE(t.latestHeightCm(), 171.0);
}

void TestWeightTrend::pointsAgreeWithTheReader_data()
{
    QTest::addColumn<QByteArray>("line");

    const QByteArray front = ",1,2026_03_04,07:00,";
    // The table holds no expected result. The test asks LogHistory::record about the same line, so
    // odd spellings can be added here without deciding first whether they count as records.
    for (const char* weight : {"60", "60.4", "060.40", "0", "0.0", "60.", ".5", "6e1", " 60", "+60", "-1", "60.4x",
                               "1.5.1", "", "0.0000000000000000000000000000000000000000001",
                               "99999999999999999999999999999999999999999"})
        QTest::newRow(qPrintable(QStringLiteral("weight '%1'").arg(QLatin1String(weight))))
            << front + "170," + weight + ",20.761";
    for (const char* height : {"170", "169.5", "", "abc", "1.7e2", " 170", "\x82\x50\x82\x56\x82\x4f"})
        QTest::newRow(qPrintable(QStringLiteral("height '%1'").arg(QString::fromLatin1(height))))
            << front + height + ",60,20.761";
    QTest::newRow("BMI not a number") << front + "170,60,x";
    QTest::newRow("eight fields") << front + "170,60,20.761,";
    QTest::newRow("six fields") << front + "170,60";
    QTest::newRow("first field") << QByteArray("x") + front + "170,60,20.761";
    QTest::newRow("negative sequence") << QByteArray(",-3,2026_03_04,07:00,170,60,20.761");
    QTest::newRow("no sequence") << QByteArray(",,2026_03_04,07:00,170,60,20.761");
    QTest::newRow("no such day") << QByteArray(",1,2026_02_30,07:00,170,60,20.761");
    QTest::newRow("leap day") << QByteArray(",1,2024_02_29,07:00,170,60,20.761");
    QTest::newRow("no such time") << QByteArray(",1,2026_03_04,24:00,170,60,20.761");
    QTest::newRow("short time") << QByteArray(",1,2026_03_04,7:00,170,60,20.761");
}

void TestWeightTrend::pointsAgreeWithTheReader()
{
    QFETCH(QByteArray, line);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("brelvik.csv"));
    writeBytes(path, line + "\r\n");
    LogHistory history(path);
    history.read();
    const QList<WeightPoint> points = HistoryPoints(history);
    const std::optional<LogHistory::Record> r = history.record(0);
    // The chart and the record reader must agree on whether the line is a record at all, since a
    // point without a record could not be looked up in the log.
    QCOMPARE(points.size(), r ? 1 : 0);
    if (!r)
        return;
    QCOMPARE(points[0].date, r->day);
    QCOMPARE(points[0].time, r->at);
    // The record's weight is widened to double before comparing, so the point has to hold that
    // very value and not a second reading of the text.
    QCOMPARE(points[0].weightKg, double(r->weightKg));
    QCOMPARE(points[0].row, 0);
}

void TestWeightTrend::heightReadAlikeByChartAndCorrection_data()
{
    QTest::addColumn<QByteArray>("height");
    QTest::addColumn<double>("cm"); // 0: no height

    QTest::newRow("plain") << QByteArray("170") << 170.0;
    QTest::newRow("with a decimal") << QByteArray("169.5") << 169.5;
    QTest::newRow("typed with its unit") << QByteArray("170cm") << 170.0;
    QTest::newRow("unit after a space") << QByteArray("170 cm") << 170.0;
    QTest::newRow("blank before") << QByteArray(" 170") << 170.0;
    QTest::newRow("exponent") << QByteArray("1.7e2") << 170.0;
    // The number at the front counts and what follows is ignored, whatever its encoding. CP932
    // digits, as in the next row, have no number at the front and give 0.
    QTest::newRow("CP932 unit after the digits") << QByteArray("170\x82\x62\x82\x6d") << 170.0;
    QTest::newRow("CP932 digits") << QByteArray("\x82\x50\x82\x56\x82\x4f") << 0.0;
    QTest::newRow("no number") << QByteArray("abc") << 0.0;
    QTest::newRow("empty") << QByteArray() << 0.0;
}

// The chart's bands and tooltips and a correction's BMI take a stored height
// by the same rule: a height typed as "170cm" is 170 for both.
void TestWeightTrend::heightReadAlikeByChartAndCorrection()
{
    QFETCH(QByteArray, height);
    QFETCH(double, cm);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("brelvik.csv"));
    const QByteArray front = ",1,2026_03_04,07:00,";
    writeBytes(path, front + height + ",61,21.107\r\n");
    LogHistory history(path);
    history.read();
    const QList<WeightPoint> points = HistoryPoints(history);
    QCOMPARE(points.size(), 1);
    QCOMPARE(points[0].heightCm, cm);
    QCOMPARE(WeightTrend(points).latestHeightCm(), cm);

    // Correcting the weight also needs a new BMI, which is worked out from the height already
    // stored in that line.
    const DataErrorKind corrected = history.correct(0, LogHistory::Field::Weight, QStringLiteral("60"));
    // Without a height there is no BMI to compute, so the correction is refused.
    if (cm == 0) {
        QCOMPARE(corrected, DataErrorKind::HeightMissing);
        return;
    }
    QCOMPARE(corrected, DataErrorKind::None);
    // The height stays as it was typed. With 170cm, the line keeps 170cm while the BMI is worked
    // out for 170, giving 20.761 for 60 kg.
    QCOMPARE(readBytes(path), front + height + ",60," + FormatBmi(ComputeBmi(60, float(cm))).toLatin1() + "\r\n");
}

Q_DECLARE_METATYPE(WeightPoint)

void TestWeightTrend::pointsComeBackAsGiven_data()
{
    // Each beside a record as a log holds it, which the trend keeps in its
    // small form; what does not fit that form must come back all the same.
    QTest::addColumn<WeightPoint>("point");
    const QDate day = kStart.addDays(1);
    // A float widened to double is not the same number as the double 65.3 in the next row. Both
    // have to come back with their own bits.
    QTest::newRow("as a log holds it") << WeightPoint{day, QTime(7, 5), double(65.3f), 170, 1};
    QTest::newRow("a weight of a double") << WeightPoint{day, QTime(7, 5), 65.3, 170, 1};
    QTest::newRow("finer than hundredths") << WeightPoint{day, QTime(7, 5), double(65.123f), 170, 1};
    QTest::newRow("hundredths beyond the packed ones") << WeightPoint{day, QTime(7, 5), 30000.25, 170, 1};
    // This is 20971.5 kg. The 30000.25 in the row before lies above it and so tests the other
    // form.
    QTest::newRow("the largest packed weight") << WeightPoint{day, QTime(7, 5), double(float(2097150 / 100.0)), 170, 1};
    QTest::newRow("a time that does not read") << WeightPoint{day, QTime(), double(60.5f), 170, 1};
    QTest::newRow("a time with seconds") << WeightPoint{day, QTime(7, 5, 30), double(60.5f), 170, 1};
    QTest::newRow("the last minute of a day") << WeightPoint{day, QTime(23, 59), double(60.5f), 170, 1};
    QTest::newRow("the first day of the calendar")
        << WeightPoint{QDate(1, 1, 1), QTime(0, 0), double(60.5f), 170, 1};
    QTest::newRow("the last day a log names") << WeightPoint{QDate(9999, 12, 31), QTime(0, 0), double(60.5f), 170, 1};
    // A Julian day number of 2 to the power of 33 does not fit in 32 bits, so a shortened date
    // would come back as another day.
    QTest::newRow("a day beyond 32 bits")
        << WeightPoint{QDate::fromJulianDay(qint64(1) << 33), QTime(0, 0), double(60.5f), 170, 1};
    QTest::newRow("no height") << WeightPoint{day, QTime(7, 5), double(60.5f), 0, 1};
    QTest::newRow("a height that is no number")
        << WeightPoint{day, QTime(7, 5), double(60.5f), std::numeric_limits<double>::quiet_NaN(), 1};
    QTest::newRow("far in the log") << WeightPoint{day, QTime(7, 5), double(60.5f), 170, 2000000000};
    // The row number -1 is also what indexOfRow gives for a row it does not find. As the number of
    // a real point it must still be found, at index 1.
    QTest::newRow("no row") << WeightPoint{day, QTime(7, 5), double(60.5f), 170, -1};
}

void TestWeightTrend::pointsComeBackAsGiven()
{
    QFETCH(WeightPoint, point);
    // Between records of the common form, which share their height and count
    // up their rows: the point's own form must not leak into its neighbours.
    const WeightPoint before{point.date.addDays(-1), QTime(7, 0), double(61.2f), 170, 0};
    const WeightPoint after{point.date.addDays(1), QTime(7, 0), double(61.4f), 170, 3};
    const WeightTrend t(QList<WeightPoint>{before, point, after});
    QCOMPARE(t.points().size(), 3);
    // Weight and height are compared by their bits because NaN is not equal to itself under ==,
    // and small rounding differences should show.
    const auto same = [](const WeightPoint& a, const WeightPoint& b) {
        return a.date == b.date && a.time == b.time
            && std::bit_cast<quint64>(a.weightKg) == std::bit_cast<quint64>(b.weightKg)
            && std::bit_cast<quint64>(a.heightCm) == std::bit_cast<quint64>(b.heightCm) && a.row == b.row;
    };
    QVERIFY(same(t.points()[0], before));
    QVERIFY(same(t.points()[1], point));
    QVERIFY(same(t.points()[2], after));
    QCOMPARE(t.indexOfRow(point.row), 1);
    QCOMPARE(t.indexOfRow(after.row), 2);
    // No point has row 2 unless the tested one does, so a search that merely counts up from a
    // neighbour's row would be caught here.
    QCOMPARE(t.indexOfRow(2), point.row == 2 ? 1 : -1);
    // The day has one record, so its mean must be the given weight exactly.
    QCOMPARE(t.days()[1].meanKg, point.weightKg);
}

void TestWeightTrend::everyDaysTrendAsWorkedOutInOrder()
{
    // Several kDaysApart of days, some with more than one record, some after
    // a gap, given out of order: each day's trend, however it is asked for,
    // is the one the rule gives day after day, to the last bit.
    QList<WeightPoint> points;
    int day = 0;
    for (int d = 0; d < 5 * int(WeightTrend::kDaysApart) + 3; ++d) {
        // Most steps are one day. Every seventh is three days and every 23rd twelve, the longer
        // one winning where both apply.
        day += d % 23 == 22 ? 12 : d % 7 == 6 ? 3 : 1;
        // Every fifth day has three records, at 06:00, 07:00 and 08:00, so that averaging is
        // exercised as well.
        const int records = d % 5 == 4 ? 3 : 1;
        for (int r = 0; r < records; ++r)
            points.append({kStart.addDays(day), QTime(6 + r, 0), double(float(60 + 0.37 * (d % 11) + 0.1 * r)), 170,
                           points.size()});
    }
    // The trend is built from the newest record to the oldest. Afterwards the list is turned back,
    // because the expected values below are worked out in date order.
    std::reverse(points.begin(), points.end());
    const WeightTrend t(points);
    std::reverse(points.begin(), points.end());

    QList<double> expected;
    QList<QDate> dates;
    // The outer loop has no step of its own: the inner one moves i past all points of a day, so
    // one round is one day.
    for (qsizetype i = 0; i < points.size();) {
        const QDate date = points[i].date;
        double sum = 0;
        qsizetype count = 0;
        for (; i < points.size() && points[i].date == date; ++i, ++count)
            sum += points[i].weightKg;
        const double mean = sum / double(count);
        if (expected.isEmpty()) {
            expected << mean;
        } else {
            const qint64 apart = dates.constLast().daysTo(date);
            // For neighbouring days the step is written as 0.1, since 1 - 0.9 in double is not
            // quite the same number. The comparison below is exact, so the rule has to be followed
            // in this form too.
            const double step = apart == 1 ? 0.1 : 1 - std::pow(0.9, double(apart));
            expected << expected.constLast() + step * (mean - expected.constLast());
        }
        dates << date;
    }
    QCOMPARE(t.days().size(), expected.size());
    const QList<double> swept = t.trendsOfDays(0, t.dayCount());
    for (qsizetype d = 0; d < expected.size(); ++d) {
        const QByteArray at = QByteArray::number(d);
        // The values are compared with == because QCOMPARE allows a small tolerance for doubles,
        // which would hide a different order of calculation.
        QVERIFY2(t.days()[d].trendKg == expected[d], at);
        QVERIFY2(swept[d] == expected[d], at);
        QVERIFY2(*t.trendOn(dates[d]) == expected[d], at);
        // Asking from every single day onwards checks that a start in the middle gives the same
        // value as the sweep from the first day.
        QVERIFY2(t.trendsOfDays(d, t.dayCount()).constFirst() == expected[d], at);
        QCOMPARE(t.days()[d].date, dates[d]);
        // A gap has to be longer than kGapDays; exactly that many days is not one. The first day
        // has nothing before it and is never after a gap.
        QCOMPARE(t.days()[d].afterGap, d > 0 && dates[d - 1].daysTo(dates[d]) > WeightTrend::kGapDays);
    }
    for (qsizetype i = 0; i < t.points().size(); ++i) {
        // Rows were numbered in date order when the points were made, so after sorting the index
        // and the row must agree.
        QCOMPARE(t.points()[i].row, i);
        QVERIFY(t.trendAtPoint(i) == *t.trendOn(t.points()[i].date));
    }
}

void TestWeightTrend::trendOfALogPointByPoint()
{
    // The trend a log is read into without a list of its points is the one
    // made from that list: the same points, days and trends, from any row on.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("brelvik.csv"));
    // The heading is row 0 and the blank line row 3. The record of 20 February comes after later
    // ones, so the file's order is not the order of dates.
    writeBytes(path, "日付,時刻,身長,体重\r\n"
                     ",1,2026_03_01,07:00,170,61,21.107\r\n"
                     ",2,2026_03_02,07:00,170,61.25,21.194\r\n"
                     "\r\n"
                     ",3,2026_03_02,21:00,171,61.5,21.031\r\n"
                     ",9,2026_02_20,07:00,170,62.125,21.496\r\n"
                     ",4,2026_03_04,07:00,170,0,0.000\r\n"
                     ",5,2026_03_05,07:00,,60.75,\r\n"
                     ",6,2026_03_20,07:00,170,60,20.761");
    LogHistory history(path);
    history.read();
    // Starting from every row in turn also begins at the heading, the blank line and the record
    // with weight 0, which give no point themselves.
    for (qsizetype from = 0; from < history.rowCount(); ++from) {
        // Both ways start from the same row: this one builds the trend straight from the log, the
        // next one goes through a list of points.
        const WeightTrend read = HistoryTrend(history, from);
        const WeightTrend listed(HistoryPoints(history, from));
        const QByteArray at = QByteArray::number(from);
        QCOMPARE(read.points().size(), listed.points().size());
        for (qsizetype i = 0; i < read.points().size(); ++i) {
            const WeightPoint a = read.points()[i];
            const WeightPoint b = listed.points()[i];
            // Exact comparison is meant: the two ways should store the same values, not just close
            // ones.
            QVERIFY2(a.date == b.date && a.time == b.time && a.weightKg == b.weightKg && a.row == b.row, at);
            QVERIFY2(std::bit_cast<quint64>(a.heightCm) == std::bit_cast<quint64>(b.heightCm), at);
        }
        QCOMPARE(read.days().size(), listed.days().size());
        for (qsizetype d = 0; d < read.days().size(); ++d) {
            QVERIFY2(read.days()[d].trendKg == listed.days()[d].trendKg, at);
            QVERIFY2(read.days()[d].meanKg == listed.days()[d].meanKg, at);
        }
        QCOMPARE(read.latestHeightCm(), listed.latestHeightCm());
    }
    const WeightTrend whole = HistoryTrend(history);
    // Of the nine rows, the heading, the blank line and the one with weight 0 give no point, which
    // leaves six.
    QCOMPARE(whole.points().size(), 6);
    QCOMPARE(whole.points()[0].row, 5); // 20 February, out of order
    QCOMPARE(whole.indexOfRow(5), 0);
    QCOMPARE(whole.indexOfRow(6), -1); // weight 0: no point
    // Two of the six points are from 2 March, so there are five days.
    QCOMPARE(whole.days().size(), 5);
    // 20 February and 1 March come first, so index 2 is 2 March, with the mean of 61.25 and 61.5.
    QCOMPARE(whole.days()[2].meanKg, (double(61.25f) + double(61.5f)) / 2);
    QCOMPARE(whole.latestHeightCm(), 170.0);
}

// These tests need neither an event loop nor a window, so they run without an application object.
QTEST_APPLESS_MAIN(TestWeightTrend)
#include "tst_weighttrend.moc"
