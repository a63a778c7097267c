/*
 * Follows an entry from typed text to the BMI shown. AsciiNumber() turns full-width characters
 * into ASCII, CheckNumber() classifies the text, ReadNumber() gives its value, ToSingle() narrows
 * that to a float, and ComputeBmi() and FormatBmi() produce the text with three decimals. Tables
 * cover the single steps, a long run of generated floats compares the formatting with printf, and
 * one test repeats key cases under a German locale.
 */
#include "AsciiNumber.h"
#include "Bmi.h"
#include "NumberCheck.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <cmath>

class TestNumberCheck : public QObject
{
    Q_OBJECT
private slots:
    void checkNumber_data();
    void checkNumber();
    void asciiNumber_data();
    void asciiNumber();
    void bmi_data();
    void bmi();
    void bmiAsPrintf();
    void localeDoesNotMatter();
    void singlePrecisionLimits();
};

// The codes are 0 for accepted, 1 for a negative number and 2 for text that is not a number from
// start to end. ReadNumber() still gives the leading part for code 2: "170cm" reads as 170.
void TestNumberCheck::checkNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<double>("value");

    // Empty text is accepted as 0, while text of blanks only gets code 2.
    QTest::newRow("empty") << "" << 0 << 0.0;
    QTest::newRow("integer") << "60" << 0 << 60.0;
    QTest::newRow("decimal") << "60.5" << 0 << 60.5;
    QTest::newRow("leading point") << ".5" << 0 << 0.5;
    QTest::newRow("trailing point") << "60." << 0 << 60.0;
    QTest::newRow("exponent") << "1e2" << 0 << 100.0;
    QTest::newRow("leading blanks are skipped") << " \t60" << 0 << 60.0;
    QTest::newRow("trailing blank") << "60 " << 2 << 60.0;
    QTest::newRow("unit behind") << "170cm" << 2 << 170.0;
    QTest::newRow("two points") << "1.2.3" << 2 << 1.2;
    QTest::newRow("letters") << "abc" << 2 << 0.0;
    QTest::newRow("blanks only") << "   " << 2 << 0.0;
    QTest::newRow("point only") << "." << 2 << 0.0;
    QTest::newRow("sign only") << "-" << 2 << 0.0;
    QTest::newRow("negative") << "-170" << 1 << -170.0;
    // Minus zero is not below zero, so it does not count as negative.
    QTest::newRow("minus zero") << "-0" << 0 << 0.0;
    QTest::newRow("dangling exponent") << "1e" << 2 << 1.0;
    // The C library's strtod() would accept this and the next two texts; here they get code 2 and
    // read as 0.
    QTest::newRow("infinity is no number") << "inf" << 2 << 0.0;
    QTest::newRow("nan is no number") << "nan" << 2 << 0.0;
    QTest::newRow("hexadecimal is no number") << "0x10" << 2 << 0.0;
    QTest::newRow("decimal comma") << "60,5" << 2 << 60.0;
    QTest::newRow("full-width digits") << "１７０" << 2 << 0.0;
    QTest::newRow("underflow") << "1e-400" << 0 << 0.0;
}

void TestNumberCheck::checkNumber()
{
    QFETCH(QString, text);
    QFETCH(int, result);
    QFETCH(double, value);
    QCOMPARE(CheckNumber(text), result);
    QCOMPARE(ReadNumber(text), value);
}

// Only digits, point, plus and minus are converted. The last column is the code that CheckNumber()
// gives for the converted text.
void TestNumberCheck::asciiNumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("ascii");
    QTest::addColumn<int>("check");

    QTest::newRow("full-width decimal") << "６１．５" << "61.5" << 0;
    QTest::newRow("all ten digits") << "０１２３４５６７８９" << "0123456789" << 0;
    QTest::newRow("full-width plus") << "＋６０" << "+60" << 0;
    QTest::newRow("full-width minus") << "－６０" << "-60" << 1;
    QTest::newRow("minus sign U+2212") << "\u2212" "170" << "-170" << 1;
    QTest::newRow("mixed with ASCII") << "1７0.５" << "170.5" << 0;
    QTest::newRow("other characters stay") << "１７０センチ" << "170センチ" << 2;
    QTest::newRow("full-width letters stay") << "１ｅ２" << "1ｅ2" << 2;
    // The wide space is left alone and, unlike an ASCII blank in front, is not skipped, hence code
    // 2.
    QTest::newRow("ideographic space stays") << "\u3000" "６０" << "\u3000" "60" << 2;
    QTest::newRow("ASCII unchanged") << " 60.5e1" << " 60.5e1" << 0;
    QTest::newRow("empty") << "" << "" << 0;
}

void TestNumberCheck::asciiNumber()
{
    QFETCH(QString, typed);
    QFETCH(QString, ascii);
    QFETCH(int, check);
    QCOMPARE(AsciiNumber(typed), ascii);
    QCOMPARE(CheckNumber(AsciiNumber(typed)), check);
}

void TestNumberCheck::bmi_data()
{
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("shown");

    // Height in centimetres, weight in kilograms: 60 / (1.7 * 1.7) is 20.7612, shown as 20.761.
    QTest::newRow("170/60") << "170" << "60" << "20.761";
    QTest::newRow("160/55.5") << "160" << "55.5" << "21.680";
    QTest::newRow("175.5/70.2") << "175.5" << "70.2" << "22.792";
    QTest::newRow("negative height squares away") << "-170" << "60" << "20.761";
    QTest::newRow("width of four") << "1000" << "1" << "0.010";
    // The weight overflows to infinity as a float. The minimum width of four only shows here and
    // for nan, as three decimals already take five characters.
    QTest::newRow("huge weight") << "170" << "1e300" << " inf";
    // Exactly halfway between two thousandths: away from zero, never to even.
    QTest::newRow("tie 112/49 (39.0625)") << "112" << "49" << "39.063";
    // 20312.5 thousandths. printf would pick the even neighbour and print 20.312.
    QTest::newRow("tie 160/52 (20.3125)") << "160" << "52" << "20.313";
    QTest::newRow("tie 160/68 (26.5625)") << "160" << "68" << "26.563";
    // 23437.5 thousandths: the even neighbour 23438 is also the one away from zero, so both rules
    // agree.
    QTest::newRow("tie 160/60 (23.4375), even anyway") << "160" << "60" << "23.438";
}

void TestNumberCheck::bmi()
{
    QFETCH(QString, height);
    QFETCH(QString, weight);
    QFETCH(QString, shown);
    // ComputeBmi() takes the weight first, while the table lists the height first.
    const float bmi = ComputeBmi(ToSingle(ReadNumber(weight)), ToSingle(ReadNumber(height)));
    QCOMPARE(FormatBmi(bmi), shown);
    // The sign takes the place of the padding, so " inf" becomes "-inf"; trimmed() drops the
    // blank.
    QCOMPARE(FormatBmi(-bmi), u'-' + shown.trimmed());
}

void TestNumberCheck::bmiAsPrintf()
{
    // Every float of the BMIs people have, and far beyond, prints as printf
    // prints it, but for the halfway cases above.
    quint32 seed = 12345;
    for (int i = 0; i < 200000; ++i) {
        // Wraps at 32 bits by design. With the fixed start value every run checks the same
        // numbers, so a failure can be repeated.
        seed = seed * 1664525 + 1013904223;
        // The upper 24 bits fit a float exactly and give a fraction from 0 up to 1. The exponent
        // runs from -20 to 19, so the values reach from 0 to about 52 million.
        const float bmi = std::ldexp(float(seed >> 8) / float(1 << 24), int(seed % 40) - 20) * 100;
        // An odd whole number here means a value halfway between two thousandths: 20.3125 * 2000
        // is 40625. The product is exact in a double, so no tie is missed.
        const double doubled = double(bmi) * 2000;
        if (std::trunc(doubled) == doubled && std::fmod(doubled, 2.0) != 0)
            continue;
        QCOMPARE(FormatBmi(bmi), QString::asprintf("%4.3f", double(bmi)));
        QCOMPARE(FormatBmi(-bmi), QString::asprintf("%4.3f", -double(bmi)));
    }
    QCOMPARE(FormatBmi(-0.0f), QStringLiteral("-0.000"));
    QCOMPARE(FormatBmi(NAN), QStringLiteral(" nan"));
}

void TestNumberCheck::localeDoesNotMatter()
{
    // Build a German locale of our own, so the test needs no installed locales.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const int rc = QProcess::execute(QStringLiteral("localedef"),
                                     {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                                      QStringLiteral("UTF-8"), dir.filePath(QStringLiteral("de_DE.UTF-8"))});
    if (rc != 0)
        QSKIP("localedef cannot build de_DE here");
    // The C library looks for locales in this folder, so it must be set before setlocale() is
    // called.
    qputenv("LOCPATH", dir.path().toLocal8Bit());
    QVERIFY(std::setlocale(LC_ALL, "de_DE.UTF-8"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Runs however the test is left, so a failing check below does not leave later tests with the
    // comma.
    auto restore = qScopeGuard([] {
        std::setlocale(LC_ALL, "C.UTF-8");
        QLocale::setDefault(QLocale::c());
        qunsetenv("LOCPATH");
    });
    QCOMPARE(QString::asprintf("%.1f", 1.5), QStringLiteral("1.5")); // Qt's own formatting is C
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    // Proves that the German locale is in force; otherwise the checks below would show nothing.
    QCOMPARE(QByteArray(probe), QByteArray("1,5")); // the C library now uses a comma

    QCOMPARE(CheckNumber(QStringLiteral("60.5")), 0);
    QCOMPARE(ReadNumber(QStringLiteral("60.5")), 60.5);
    QCOMPARE(CheckNumber(QStringLiteral("60,5")), 2);
    QCOMPARE(FormatBmi(ComputeBmi(60, 170)), QStringLiteral("20.761"));
}

void TestNumberCheck::singlePrecisionLimits()
{
    // Too small for a float: taken as 0, so the entry counts as missing.
    QCOMPARE(ToSingle(ReadNumber(QStringLiteral("1e-50"))), 0.0f);
    QVERIFY(std::isinf(ToSingle(1e300)));
    QVERIFY(ToSingle(-1e300) < 0);
    // The largest finite float must come through unchanged and not turn into infinity.
    QCOMPARE(ToSingle(3.4028234663852886e38), 3.4028234663852886e38f);
}

QTEST_GUILESS_MAIN(TestNumberCheck)
#include "tst_numbercheck.moc"
