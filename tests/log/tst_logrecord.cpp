/*
 * Checks how a line of the log is taken apart and put together: cutting out the fifth field,
 * accepting it as a height, reading a leading number, and formatting a new record. Qt Test runs a
 * test once per row of the table that the matching _data function fills, and the test fetches its
 * columns by name. The functions under test take bytes and return values, so no file is touched
 * and no row depends on another.
 */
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
};

void TestLogRecord::heightField_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("field5");
    QTest::addColumn<QByteArray>("height");

    // The line begins with a comma, so the first field is empty and the height is field five,
    // between the fourth and the fifth comma.
    QTest::newRow("record") << QByteArray(",3,2011_10_15,07:05,170.5,60,20.761")
                            << QByteArray("170.5") << QByteArray("170.5");
    QTest::newRow("record with line feed") << QByteArray(",3,2011_10_15,07:05,170,60,20.761\n")
                                           << QByteArray("170") << QByteArray("170");
    // A field that is present but empty gives empty bytes, unlike a line with too few commas,
    // which gives "0".
    QTest::newRow("empty height") << QByteArray(",3,2011_10_15,07:05,,60,20.761") << QByteArray()
                                  << QByteArray();
    QTest::newRow("fewer than five commas") << QByteArray("a,b,c") << QByteArray("0") << QByteArray("0");
    // The height is there, but no fifth comma closes it, so the line counts as having no such
    // field.
    QTest::newRow("four commas") << QByteArray(",3,2011_10_15,07:05,170") << QByteArray("0")
                                 << QByteArray("0");
    QTest::newRow("empty line") << QByteArray() << QByteArray("0") << QByteArray("0");
    QTest::newRow("blank line") << QByteArray("\n") << QByteArray("0") << QByteArray("0");
    // The two functions part here: the raw field comes back as it stands, while the height is
    // refused. The row with 1.2.3 is accepted, so passing does not mean that the text is a valid
    // number.
    QTest::newRow("unit in height") << QByteArray(",3,2011_10_15,07:05,170cm,60,20.761")
                                    << QByteArray("170cm") << QByteArray();
    QTest::newRow("comma in height") << QByteArray(",3,2011_10_15,07:05,170,5,60,20.761")
                                     << QByteArray("170") << QByteArray("170");
    QTest::newRow("several full stops") << QByteArray(",3,2011_10_15,07:05,1.2.3,60,20.761")
                                        << QByteArray("1.2.3") << QByteArray("1.2.3");
    QTest::newRow("CP932 height") << QByteArray(",3,2011_10_15,07:05,\x82\x50\x82\x56\x82\x4f,60,20.761")
                                  << QByteArray("\x82\x50\x82\x56\x82\x4f") << QByteArray();
    // 63 characters is the longest height accepted. One more gives an empty height, not a
    // shortened one, although the raw field still has all 64.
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
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("no digits") << QByteArray("abc") << 0;
    QTest::newRow("stops at a space") << QByteArray("1 2") << 1;
    // Numbers outside the int range stop at its limits and do not wrap around.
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

    // The seconds are cut off, not rounded: 07:05:59 is written as 07:05.
    QTest::newRow("example") << qint64(12) << QDateTime(QDate(2011, 10, 15), QTime(7, 5, 59))
                             << QByteArray(",12,2011_10_15,07:05,170,60,20.761\r\n");
    // The year is padded to four characters with a space, while month and day are padded with
    // zeros.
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

QTEST_GUILESS_MAIN(TestLogRecord)
#include "tst_logrecord.moc"
