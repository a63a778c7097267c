/*
 * Checks the conversion between written decimals and whole hundredths held in a qint64.
 * DecimalHundredths() reads a text and scales it by a unit factor, HundredthsText() writes
 * hundredths back as the shortest decimal, and StoredHeightCm() with PositiveHundredths() reads a
 * stored height more leniently. Each _data() function fills the table for the test of the same
 * name, and two of the tables use a marker value for "no number".
 */
#include "Hundredths.h"
#include "StoredHeight.h"

#include <QTest>

// Lets UnitFactor serve as a table column, since Qt Test stores and fetches cells by their meta
// type.
Q_DECLARE_METATYPE(UnitFactor)

class TestHundredths : public QObject
{
    Q_OBJECT

private slots:
    void decimal_data();
    void decimal();
    void text_data();
    void text();
    void storedHeight_data();
    void storedHeight();
};

void TestHundredths::decimal_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<UnitFactor>("unit");
    QTest::addColumn<qint64>("hundredths"); // -1 for none

    QTest::newRow("two decimals") << QByteArray("70.35") << kSameUnit << qint64(7035);
    // Rounding follows the decimal digits as typed: 70.345 is 7034.5 hundredths and goes up to
    // 7035, whatever the nearest binary fraction would be.
    QTest::newRow("half rounds up, as written") << QByteArray("70.345") << kSameUnit << qint64(7035);
    QTest::newRow("below half rounds down") << QByteArray("70.3449999") << kSameUnit << qint64(7034);
    QTest::newRow("decimal comma") << QByteArray("70,2") << kSameUnit << qint64(7020);
    QTest::newRow("no integer part") << QByteArray(".5") << kSameUnit << qint64(50);
    QTest::newRow("trailing separator") << QByteArray("70.") << kSameUnit << qint64(7000);
    QTest::newRow("leading zeros") << QByteArray("0070.50") << kSameUnit << qint64(7050);
    QTest::newRow("exponent") << QByteArray("6e1") << kSameUnit << qint64(6000);
    QTest::newRow("negative exponent") << QByteArray("7025E-2") << kSameUnit << qint64(7025);
    QTest::newRow("negative") << QByteArray("-70.2") << kSameUnit << qint64(-7020);
    // Halves go away from zero on both sides: -0.5 hundredths becomes -1, not 0.
    QTest::newRow("negative half away from zero") << QByteArray("-0.005") << kSameUnit << qint64(-1);
    QTest::newRow("zero") << QByteArray("0.00") << kSameUnit << qint64(0);
    QTest::newRow("tiny") << QByteArray("0.004") << kSameUnit << qint64(0);
    QTest::newRow("many digits") << QByteArray("70.123456789012345678901234") << kSameUnit << qint64(7012);
    // 1e302 hundredths cannot fit a qint64, so the expected result is a fixed constant instead of
    // an overflowed value.
    QTest::newRow("huge") << QByteArray("1e300") << kSameUnit << kHugeHundredths;
    // Scaled first and rounded once at the end: 154.8 lb are 70.216 kg, so 7021.6 hundredths
    // become 7022.
    QTest::newRow("pounds") << QByteArray("154.8") << kPoundInKg << qint64(7022);
    QTest::newRow("one pound") << QByteArray("1") << kPoundInKg << qint64(45);
    QTest::newRow("pounds, comma") << QByteArray("220,46") << kPoundInKg << qint64(10000);
    // Lengths come out in hundredths of a centimetre: 1.705 m are 170.5 cm, so 17050.
    QTest::newRow("metres") << QByteArray("1.705") << kMetreInCm << qint64(17050);
    QTest::newRow("inches") << QByteArray("67") << kInchInCm << qint64(17018);
    QTest::newRow("feet") << QByteArray("5.5") << kFootInCm << qint64(16764);
    // From here on the text is refused as a whole. Blanks, units and a second separator are not
    // skipped, unlike in storedHeight_data().
    QTest::newRow("empty") << QByteArray() << kSameUnit << qint64(-1);
    QTest::newRow("sign only") << QByteArray("-") << kSameUnit << qint64(-1);
    QTest::newRow("separator only") << QByteArray(".") << kSameUnit << qint64(-1);
    QTest::newRow("two separators") << QByteArray("1.234,5") << kSameUnit << qint64(-1);
    QTest::newRow("blank") << QByteArray(" 70") << kSameUnit << qint64(-1);
    QTest::newRow("unit behind") << QByteArray("70kg") << kSameUnit << qint64(-1);
    QTest::newRow("exponent without digits") << QByteArray("7e") << kSameUnit << qint64(-1);
}

void TestHundredths::decimal()
{
    QFETCH(QByteArray, text);
    QFETCH(UnitFactor, unit);
    QFETCH(qint64, hundredths);
    // An empty optional becomes the table's marker for "none".
    QCOMPARE(DecimalHundredths(text, unit).value_or(-1), hundredths);
}

void TestHundredths::text_data()
{
    QTest::addColumn<qint64>("hundredths");
    QTest::addColumn<QByteArray>("text");

    // Trailing zeros are dropped along with a bare point (7030 gives 70.3, 7000 gives 70), but
    // zeros after the point are kept: 5 gives 0.05.
    QTest::newRow("two decimals") << qint64(7035) << QByteArray("70.35");
    QTest::newRow("one decimal") << qint64(7030) << QByteArray("70.3");
    QTest::newRow("whole") << qint64(7000) << QByteArray("70");
    QTest::newRow("below one") << qint64(5) << QByteArray("0.05");
    QTest::newRow("zero") << qint64(0) << QByteArray("0");
    QTest::newRow("negative") << qint64(-150) << QByteArray("-1.5");
}

void TestHundredths::text()
{
    QFETCH(qint64, hundredths);
    QFETCH(QByteArray, text);
    QCOMPARE(HundredthsText(hundredths), text);
}

// A leading blank and a unit behind the number are accepted here. Whatever gives no positive,
// finite height ends as 0.
void TestHundredths::storedHeight_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("hundredths"); // 0 for none

    QTest::newRow("plain") << QByteArray("170") << qint64(17000);
    QTest::newRow("decimals") << QByteArray("170.55") << qint64(17055);
    QTest::newRow("unit behind") << QByteArray("170cm") << qint64(17000);
    // The program writes full-width digits as ASCII; in a log they are no number.
    QTest::newRow("full-width") << QStringLiteral("１７０．５").toUtf8() << qint64(0);
    QTest::newRow("leading blank") << QByteArray(" 165") << qint64(16500);
    QTest::newRow("empty") << QByteArray("") << qint64(0);
    QTest::newRow("zero") << QByteArray("0") << qint64(0);
    QTest::newRow("negative") << QByteArray("-170") << qint64(0);
    QTest::newRow("words") << QStringLiteral("身長").toUtf8() << qint64(0);
    // Beyond the range of a double, so it counts as no height and not as a huge one.
    QTest::newRow("infinite") << QByteArray("1e999") << qint64(0);
}

void TestHundredths::storedHeight()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, hundredths);
    QCOMPARE(PositiveHundredths(StoredHeightCm(text)), hundredths);
}

QTEST_GUILESS_MAIN(TestHundredths)
#include "tst_hundredths.moc"
