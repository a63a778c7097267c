#include "InternetError.h"

#include <QTest>

// What the box over the window says when a page cannot be fetched: the event
// guard shows the text the error gives, the same for every error.
class TestInternetError : public QObject
{
    Q_OBJECT

private slots:
    void shownText_data();
    void shownText();
};

void TestInternetError::shownText_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("shown");

    QTest::newRow("name not resolved")
        << 12007 << QStringLiteral("名前を解決できません。")
        << QStringLiteral("インターネットの処理でエラーが発生しました。\nエラー: 12007\n名前を解決できません。");
    // curl's own words, as the page fetch passes them on; a "%1" in them is
    // text, not a place for the number.
    QTest::newRow("curl's text with a percent sign")
        << 28 << QStringLiteral("Operation timed out after 100% of %1")
        << QStringLiteral("インターネットの処理でエラーが発生しました。\nエラー: 28\nOperation timed out after 100% of %1");
    QTest::newRow("no fetch at all") << 2 << QString()
                                     << QStringLiteral("インターネットの処理でエラーが発生しました。\nエラー: 2\n");
}

void TestInternetError::shownText()
{
    QFETCH(int, number);
    QFETCH(QString, description);
    QFETCH(QString, shown);
    const InternetError error(number, description);
    QCOMPARE(error.shownText(), shown);
    QVERIFY(!error.isWarning());
}

QTEST_GUILESS_MAIN(TestInternetError)
#include "tst_interneterror.moc"
