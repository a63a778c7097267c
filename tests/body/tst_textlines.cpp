/*
 * Checks how ForEachTextLine cuts a byte array into lines: the bytes and flags of each line, the
 * count it returns, and that a callback returning false ends the walk. A row gives its lines as
 * strings such as "a|LR", which lines() rebuilds from each TextLine, so one comparison covers the
 * text and both flags.
 */
#include "TextLines.h"

#include <QTest>

class TestTextLines : public QObject
{
    Q_OBJECT

private slots:
    void lines_data();
    void lines();
    void stops();
};

void TestTextLines::lines_data()
{
    QTest::addColumn<QByteArray>("text");
    // Each line as "text|ends": L for its line end, R for a CR dropped before it or at the end.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<char>("lineEnd");
    QTest::newRow("Windows") << QByteArray("a\r\nb\r\n") << QStringList{"a|LR", "b|LR"} << '\n';
    QTest::newRow("Unix, the last line without its end") << QByteArray("a\nb") << QStringList{"a|L", "b|"} << '\n';
    QTest::newRow("a blank line in between, none after the last") << QByteArray("a\n\nb\n") << QStringList{"a|L", "|L", "b|L"} << '\n';
    QTest::newRow("a CR that ends the text") << QByteArray("a\r\nb\r") << QStringList{"a|LR", "b|R"} << '\n';
    // Of the two CRs before the line feed one is dropped and told by R; the other stays in the
    // text.
    QTest::newRow("a CR within a line stays") << QByteArray("a\rb\r\r\n") << QStringList{"a\rb\r|LR"} << '\n';
    QTest::newRow("a lone line feed") << QByteArray("\n") << QStringList{"|L"} << '\n';
    // With CR as the line end, each CR is an L, and two in a row give a blank line.
    QTest::newRow("old Mac OS, a CR alone") << QByteArray("a\rb\r\rc") << QStringList{"a|L", "b|L", "|L", "c|"} << '\r';
    QTest::newRow("old Mac OS, a line feed within a line stays") << QByteArray("a\nb\r") << QStringList{"a\nb|L"} << '\r';
    QTest::newRow("nothing") << QByteArray() << QStringList{} << '\n';
}

void TestTextLines::lines()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, lines);
    QFETCH(char, lineEnd);
    QStringList found;
    const qint64 count = ForEachTextLine(text, [&](const TextLine& line) {
        found << QString::fromLatin1(line.text) + u'|' + (line.ended ? "L" : "") + (line.carriageReturn ? "R" : "");
        return true;
    }, lineEnd);
    QCOMPARE(found, lines);
    // The count is that of the calls, 0 for an empty text.
    QCOMPARE(count, lines.size());
}

void TestTextLines::stops()
{
    // The line it stops at is counted, and no other is given.
    QByteArrayList given;
    const qint64 count = ForEachTextLine("a\nstop\nc\n", [&](const TextLine& line) {
        given << line.text.toByteArray();
        return line.text != "stop";
    });
    QCOMPARE(count, 2);
    QCOMPARE(given, (QByteArrayList{"a", "stop"}));
}

QTEST_GUILESS_MAIN(TestTextLines)
#include "tst_textlines.moc"
