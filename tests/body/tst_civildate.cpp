/*
 * Checks CivilDate's conversions between calendar dates and Julian day numbers against QDate, and
 * that dates which do not exist are turned down. QDate is the reference, so both must number the
 * days alike.
 */
#include "CivilDate.h"

#include <QDate>
#include <QTest>

class TestCivilDate : public QObject
{
    Q_OBJECT

private slots:
    void asQDateCounts();
    void noSuchDay_data();
    void noSuchDay();
};

void TestCivilDate::asQDateCounts()
{
    // Every day of the years a record may have, leap days and century years
    // (1900 none, 2000 one) included, both ways.
    for (QDate d(1899, 12, 1); d <= QDate(2101, 1, 31); d = d.addDays(1)) {
        // The number just checked is fed back through dateOf(), so one pass covers both
        // directions, and a failure names the day.
        const qint64 julian = CivilDate::julianDay(d.year(), d.month(), d.day());
        if (julian != d.toJulianDay())
            QFAIL(qPrintable(d.toString(Qt::ISODate)));
        const std::chrono::year_month_day back = CivilDate::dateOf(julian);
        if (int(back.year()) != d.year() || unsigned(back.month()) != unsigned(d.month())
            || unsigned(back.day()) != unsigned(d.day()))
            QFAIL(qPrintable(d.toString(Qt::ISODate)));
    }
    // A single probe far beyond the loop, at the last day with a four-digit year.
    QCOMPARE(CivilDate::julianDay(9999, 12, 31), QDate(9999, 12, 31).toJulianDay());
}

void TestCivilDate::noSuchDay_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::newRow("29 February of a common year") << 2023 << 2 << 29;
    QTest::newRow("29 February of 1900") << 1900 << 2 << 29;
    QTest::newRow("31 April") << 2024 << 4 << 31;
    QTest::newRow("day 0") << 2024 << 1 << 0;
    QTest::newRow("day 32") << 2024 << 1 << 32;
    QTest::newRow("day 255, as a byte reads") << 2024 << 1 << 255;
    QTest::newRow("month 0") << 2024 << 0 << 1;
    QTest::newRow("month 13") << 2024 << 13 << 1;
}

void TestCivilDate::noSuchDay()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    // Zero is the answer for no such day. It cannot be confused with a record's date: 1 January
    // 2000, for example, is 2451545.
    QCOMPARE(CivilDate::julianDay(year, month, day), 0);
}

QTEST_GUILESS_MAIN(TestCivilDate)
#include "tst_civildate.moc"
