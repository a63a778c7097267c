/*
 * Table-driven checks of how a promotion page body becomes rows of text. Each row of the table
 * pairs raw bytes with the rows expected, and one comparison runs for each pair; a last test feeds
 * in a whole sample page from disk. The cases cover the two things that break a row, the typed-out
 * escape and a real CR LF, and the choice between UTF-8 and CP932.
 */
#include "PromoText.h"

#include <QFile>
#include <QtTest>

class PromoTextTest : public QObject
{
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
    void samplePage();
};

void PromoTextTest::rows_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("escape between phrases") << QByteArrayLiteral("体重を\\r\\n記録") << QStringList{"体重を", "記録"};
    QTest::newRow("real CR LF breaks") << QByteArrayLiteral("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("lone LF is no break") << QByteArrayLiteral("a\nb") << QStringList{"ab"};
    QTest::newRow("lone CR is no break") << QByteArrayLiteral("a\rb") << QStringList{"ab"};
    QTest::newRow("escape then real LF") << QByteArrayLiteral("a\\r\\n\nb") << QStringList{"a", "b"};
    // The escape and the real CR LF each break a row, so an empty row stands between them; in the
    // case above, the lone LF is just dropped.
    QTest::newRow("escape then real CR LF") << QByteArrayLiteral("a\\r\\n\r\nb") << QStringList{"a", "", "b"};
    // Only the middle four characters match. The halves left around them land on separate rows and
    // must not be joined into a second escape.
    QTest::newRow("escapes do not overlap") << QByteArrayLiteral("\\r\\r\\n\\n") << QStringList{"\\r", "\\n"};
    QTest::newRow("half an escape stays") << QByteArrayLiteral("a\\rb\\n") << QStringList{"a\\rb\\n"};
    // No bytes still give one empty row, not an empty list.
    QTest::newRow("empty") << QByteArray() << QStringList{""};
    // The length is passed because the text would otherwise end at its zero byte and the escape
    // after it would never be tested.
    QTest::newRow("cut at the zero byte") << QByteArray("ab\0\\r\\ncd", 9) << QStringList{"ab"};
    // "ソ" is 0x83 0x5C in CP932: its second byte must not start "\r\n".
    QTest::newRow("CP932 0x5C trail byte is no backslash") << QByteArray("\x83\x5Cr\\n") << QStringList{"ソr\\n"};
    QTest::newRow("CP932 0x5C trail byte before an escape")
        << QByteArray("\x83\x5C\\r\\n\x83\x5C") << QStringList{"ソ", "ソ"};
    QTest::newRow("UTF-8 body") << QByteArrayLiteral("体重\\r\\nソ") << QStringList{"体重", "ソ"};
    QTest::newRow("CP932 body") << QByteArray("\x91\xcc\x8f\x64\\r\\n\x83\x5c") << QStringList{"体重", "ソ"};
    QTest::newRow("CP932 half-width katakana") << QByteArray("\xb1\xb2") << QStringList{"ｱｲ"};
}

void PromoTextTest::rows()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, rows);
    QCOMPARE(PromoTextLines(body), rows);
}

void PromoTextTest::samplePage()
{
    // The page that scripts/serve-promo serves: three phrases on three rows.
    QFile page(QStringLiteral(BRELVIK_SAMPLE_PAGES "/pr/brelvik/pr.html"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QStringList rows = PromoTextLines(page.readAll());
    // Checked first: a failed QCOMPARE leaves the function, so first() is not called on an empty
    // list.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.first(), QStringLiteral("毎日の体重を記録しましょう。"));
}

QTEST_GUILESS_MAIN(PromoTextTest)
#include "tst_promotext.moc"
