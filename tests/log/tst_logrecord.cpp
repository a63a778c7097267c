/*
 * Checks how one log record is taken apart and built as raw bytes, and how the start of a long
 * legacy line is decoded for display. Each slot ending in _data fills a table of named rows, and
 * Qt Test then runs the slot of the same name once per row, which fetches the columns by name and
 * compares. Column names and types must therefore agree between the two slots of a pair. The rows
 * share no state, so their order does not matter.
 */
#include "LegacyText.h"
#include "LogRecord.h"

#include <QTest>

#include <climits>

class TestLogRecord : public QObject
{
    Q_OBJECT

private slots:
    void heightField_data();
    void heightField();
    void leadingNumber_data();
    void leadingNumber();
    void recordText_data();
    void recordText();
    void lineStart_data();
    void lineStart();
};

void TestLogRecord::heightField_data()
{
    // The field lies between the fourth and fifth commas. field5 is its raw text; height is the
    // same text, or empty where the text is refused as a height.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("field5");
    QTest::addColumn<QByteArray>("height");

    QTest::newRow("record") << QByteArray(",3,2011_10_15,07:05,170.5,60,20.761")
                            << QByteArray("170.5") << QByteArray("170.5");
    QTest::newRow("record with line feed") << QByteArray(",3,2011_10_15,07:05,170,60,20.761\n")
                                           << QByteArray("170") << QByteArray("170");
    QTest::newRow("empty height") << QByteArray(",3,2011_10_15,07:05,,60,20.761") << QByteArray()
                                  << QByteArray();
    QTest::newRow("fewer than five commas") << QByteArray("a,b,c") << QByteArray("0") << QByteArray("0");
    // The height is there, but no fifth comma closes it, so both results fall back to 0 rather
    // than to 170 or empty.
    QTest::newRow("four commas") << QByteArray(",3,2011_10_15,07:05,170") << QByteArray("0")
                                 << QByteArray("0");
    QTest::newRow("empty line") << QByteArray() << QByteArray("0") << QByteArray("0");
    QTest::newRow("blank line") << QByteArray("\n") << QByteArray("0") << QByteArray("0");
    QTest::newRow("unit in height") << QByteArray(",3,2011_10_15,07:05,170cm,60,20.761")
                                    << QByteArray("170cm") << QByteArray();
    QTest::newRow("comma in height") << QByteArray(",3,2011_10_15,07:05,170,5,60,20.761")
                                     << QByteArray("170") << QByteArray("170");
    // Passes although it is no number, while 170cm above does not.
    QTest::newRow("several full stops") << QByteArray(",3,2011_10_15,07:05,1.2.3,60,20.761")
                                        << QByteArray("1.2.3") << QByteArray("1.2.3");
    QTest::newRow("CP932 height") << QByteArray(",3,2011_10_15,07:05,\x82\x50\x82\x56\x82\x4f,60,20.761")
                                  << QByteArray("\x82\x50\x82\x56\x82\x4f") << QByteArray();
    // A height of 63 bytes still comes back. One more and it is empty, not shortened, while the
    // raw field keeps all 64.
    const QByteArray longest(63, '1');
    QTest::newRow("63 digits") << QByteArray(",3,d,t," + longest + ",60,1") << longest << longest;
    const QByteArray tooLong(64, '1');
    QTest::newRow("64 digits") << QByteArray(",3,d,t," + tooLong + ",60,1") << tooLong << QByteArray();
}

void TestLogRecord::heightField()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, field5);
    QFETCH(QByteArray, height);
    QCOMPARE(ExtractField5(line), field5);
    QCOMPARE(HeightFromLastLine(line), height);
}

void TestLogRecord::leadingNumber_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("number");

    QTest::newRow("digits") << QByteArray("12") << 12;
    QTest::newRow("space and sign") << QByteArray(" \t+7x") << 7;
    QTest::newRow("negative") << QByteArray("-3") << -3;
    // Text without digits gives 0, just as a written 0 would, so the result alone cannot tell them
    // apart.
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("no digits") << QByteArray("abc") << 0;
    QTest::newRow("stops at a space") << QByteArray("1 2") << 1;
    // Values outside int stop at the nearer limit instead of wrapping around.
    QTest::newRow("beyond int") << QByteArray("99999999999") << INT_MAX;
    QTest::newRow("below int") << QByteArray("-99999999999") << INT_MIN;
}

void TestLogRecord::leadingNumber()
{
    QFETCH(QByteArray, text);
    QFETCH(int, number);
    QCOMPARE(LeadingNumber(text), number);
}

void TestLogRecord::recordText_data()
{
    QTest::addColumn<qint64>("sequence");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QByteArray>("record");

    // The 59 seconds are dropped, not rounded up to 07:06.
    QTest::newRow("example") << qint64(12) << QDateTime(QDate(2011, 10, 15), QTime(7, 5, 59))
                             << QByteArray(",12,2011_10_15,07:05,170,60,20.761\r\n");
    // A year below 1000 is filled up to four places with a space, not with a zero.
    QTest::newRow("short year padded") << qint64(1) << QDateTime(QDate(999, 1, 2), QTime(23, 59))
                                       << QByteArray(",1, 999_01_02,23:59,170,60,20.761\r\n");
}

void TestLogRecord::recordText()
{
    QFETCH(qint64, sequence);
    QFETCH(QDateTime, now);
    QFETCH(QByteArray, record);
    QCOMPARE(RecordText(sequence, now, "170", "60", "20.761"), record);
}

void TestLogRecord::lineStart_data()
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
    // The single byte in front moves each two-byte character to an odd offset, so a cut after an
    // even number of bytes splits one. The a takes one of the 5 places, which leaves four あ.
    QTest::newRow("CP932 cut inside a character") << "a" + a.repeated(12) << u"aああああ…"_qs;
    QTest::newRow("CP932, short") << a.repeated(3) << u"あああ"_qs;
    // The emoji takes two UTF-16 units and only one place is left after abcd, so it is dropped
    // whole.
    QTest::newRow("no half of a pair") << u"abcd😀x"_qs.toUtf8() << u"abcd…"_qs;
    QTest::newRow("more bytes than looked at") << u"😀😀😀😀😀😀"_qs.toUtf8() << u"😀😀…"_qs;
    QTest::newRow("megabytes") << QByteArray(1 << 22, 'x') << u"xxxxx…"_qs;
}

// What a row and the delete question show of a long line that is no record.
void TestLogRecord::lineStart()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, start);
    QCOMPARE(DecodeLegacyTextStart(bytes, 5), start);
    // Without an ellipsis nothing was cut, so the result must equal the decoding of all the bytes.
    if (!start.endsWith(u'…'))
        QCOMPARE(DecodeLegacyTextStart(bytes, 5), DecodeLegacyText(bytes));
}

QTEST_GUILESS_MAIN(TestLogRecord)
#include "tst_logrecord.moc"
