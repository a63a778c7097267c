#include "LegacyText.h"

#include <QTest>

// Text written by this program or by its Windows forerunner: the log's lines
// and the promotion pages are UTF-8 or Windows-31J, and a line of megabytes
// is named by its start.
class TestLegacyText : public QObject
{
    Q_OBJECT

private slots:
    void lineStart_data();
    void lineStart();
};

void TestLegacyText::lineStart_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("start"); // its first 5 characters

    const QByteArray a = "\x82\xa0"; // あ in CP932
    QTest::newRow("short") << QByteArray("abc") << u"abc"_qs;
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("exactly as long") << QByteArray("abcde") << u"abcde"_qs;
    QTest::newRow("longer") << QByteArray("abcdef") << u"abcde…"_qs;
    QTest::newRow("UTF-8") << u"あいうえおか"_qs.toUtf8() << u"あいうえお…"_qs;
    // The bytes looked at end inside き: still UTF-8.
    QTest::newRow("UTF-8 cut inside a character") << u"あいうえおかき"_qs.toUtf8() << u"あいうえお…"_qs;
    QTest::newRow("CP932") << a.repeated(12) << u"あああああ…"_qs;
    QTest::newRow("CP932 cut inside a character") << "a" + a.repeated(12) << u"aああああ…"_qs;
    QTest::newRow("CP932, short") << a.repeated(3) << u"あああ"_qs;
    QTest::newRow("no half of a pair") << u"abcd😀x"_qs.toUtf8() << u"abcd…"_qs;
    QTest::newRow("more bytes than looked at") << u"😀😀😀😀😀😀"_qs.toUtf8() << u"😀😀…"_qs;
    QTest::newRow("megabytes") << QByteArray(1 << 22, 'x') << u"xxxxx…"_qs;
}

// What a row and the delete question show of a long line that is no record.
void TestLegacyText::lineStart()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, start);
    QCOMPARE(DecodeLegacyTextStart(bytes, 5), start);
    if (!start.endsWith(u'…'))
        QCOMPARE(DecodeLegacyTextStart(bytes, 5), DecodeLegacyText(bytes));
}

QTEST_GUILESS_MAIN(TestLegacyText)
#include "tst_legacytext.moc"
