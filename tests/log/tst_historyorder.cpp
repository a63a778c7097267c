/*
 * Writes logs into a temporary folder, reads them with LogHistory and checks the order that
 * HistoryOrder builds from them. The data functions give the lines and what is expected of them,
 * for the short logs as log rows from the top of the table down; viewOrder() gets that list from
 * an order and checks the mapping in both directions on the way. A HistoryOrder does not follow
 * its log by itself here: the deletion test tells both of each change, the log first and the order
 * second.
 */
#include "HistoryOrder.h"
#include "LogHistory.h"
#include "TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>

// The order of the history table's rows: newest first by date and time,
// whatever the file's order, and kept row by row through deletions and their
// taking back.

namespace {

// A record of day (of October 2011) at time, its weight telling it apart.
QByteArray record(int day, const char* time, int kg)
{
    // The number kg serves as sequence and as weight, and the BMI is the same in each record:
    // record(2, "07:00", 50) gives ",50,2011_10_02,07:00,170,50,21.000". The day is padded to two
    // digits to keep the date in the log's form.
    return QStringLiteral(",%1,2011_10_%2,%3,170,%4,21.000\r\n")
        .arg(kg)
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(time))
        .arg(kg)
        .toLatin1();
}

} // namespace

class TestHistoryOrder : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init() and cleanup() around each data row, so no row sees a file of the one
    // before.
    void init();
    void cleanup();

    void newestFirst_data();
    void newestFirst();
    void deletionsTakenBack_data();
    void deletionsTakenBack();
    void longLogInOrder_data();
    void longLogInOrder();

private:
    // Each entry of lines has to bring its own line end, as they are joined with nothing between
    // them.
    std::unique_ptr<LogHistory> historyOf(const QList<QByteArray>& lines);
    // Gives the single entry -1, which is no log row, when a view row does not map back to itself.
    static QList<qsizetype> viewOrder(const HistoryOrder& order);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestHistoryOrder::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // When this check fails, Qt Test skips the test function instead of running it without a
    // folder.
    QVERIFY(m_dir->isValid());
}

void TestHistoryOrder::cleanup()
{
    // Destroying the QTemporaryDir removes the folder with the log in it.
    m_dir.reset();
}

std::unique_ptr<LogHistory> TestHistoryOrder::historyOf(const QList<QByteArray>& lines)
{
    const QString path = m_dir->filePath(QStringLiteral("brelvik.csv"));
    writeBytes(path, lines.join());
    auto history = std::make_unique<LogHistory>(path);
    // The rows have to be there before a HistoryOrder is built from the history.
    history->read();
    return history;
}

void TestHistoryOrder::longLogInOrder_data()
{
    // A log of over 8 MiB is looked through in parts at once where the
    // machine has the cores: in order or not, wherever that shows, and
    // whatever lies where two parts meet.
    QTest::addColumn<int>("swapAt"); // the row changed with the one after it, in per mille of the log; -1 none
    QTest::addColumn<bool>("blankInTheMiddle");
    QTest::addColumn<bool>("inOrder");
    QTest::newRow("in order") << -1 << false << true;
    QTest::newRow("in order, blank lines in the middle") << -1 << true << true;
    QTest::newRow("out of order at the start") << 0 << false << false;
    QTest::newRow("out of order in the middle") << 500 << false << false;
    QTest::newRow("out of order across blank lines in the middle") << 500 << true << false;
    QTest::newRow("out of order at the end") << 999 << false << false;
}

void TestHistoryOrder::longLogInOrder()
{
    QFETCH(int, swapAt);
    QFETCH(bool, blankInTheMiddle);
    QFETCH(bool, inOrder);
    // 8388608 / 36 is 233016, so there are 234016 records. The first ten take 35 bytes and the
    // others 36 to 40, which brings the log past 8 MiB.
    constexpr int kRecords = 8 * 1024 * 1024 / 36 + 1000; // 36 bytes a record
    QList<QByteArray> lines;
    lines.reserve(kRecords + 8);
    // A record an hour.
    QByteArray date;
    // Record i is hour i after midnight of 1 January 1990: record 25 falls on 1990_01_02 at 01:00.
    // The date is made anew once in 24 records, as it stays the same between.
    for (int i = 0; i < kRecords; ++i) {
        if (i % 24 == 0)
            date = QDate(1990, 1, 1).addDays(i / 24).toString(u"yyyy_MM_dd").toLatin1();
        char line[64];
        std::snprintf(line, sizeof line, ",%d,%s,%02d:00,170,60,20.761\r\n", i, date.constData(), i % 24);
        lines << QByteArray(line);
    }
    // 500 per mille of 234016 gives row 117008, and 999 gives 233781. The upper limit of kRecords
    // - 2 leaves a row after the swapped one. The last record stays in its place in each case, so
    // it is the newest one below.
    const qsizetype swap = swapAt < 0 ? -1 : std::min<qsizetype>(kRecords - 2, qsizetype(kRecords) * swapAt / 1000);
    if (swap >= 0)
        std::swap(lines[swap], lines[swap + 1]);
    // With a swap the four blank lines go between the two swapped records, which end up at rows
    // 117008 and 117013. The one place where the dates step back is then split by lines without a
    // date.
    if (blankInTheMiddle) {
        for (int i = 0; i < 4; ++i)
            lines.insert(lines.size() / 2 + (swap >= 0 ? 1 : 0), QByteArray("\r\n"));
    }
    const auto history = historyOf(lines);
    const HistoryOrder order(*history);
    // Blank lines carry no date, so they must not make an ordered log count as out of order.
    QCOMPARE(order.inFileOrder(), inOrder);
    QCOMPARE(order.size(), lines.size());
    // Newest first, either way.
    QVERIFY(history->lineBytes(order.logRow(0)).startsWith(',' + QByteArray::number(kRecords - 1) + ','));
    // Goes from the bottom of the table up, holding the moment of the nearest dated row beneath. A
    // row may be as old as that one but not older; rows without a moment are passed over and leave
    // the comparison value as it is.
    std::optional<qint64> below;
    for (qsizetype view = order.size() - 1; view >= 0; --view) {
        const std::optional<qint64> moment = LogHistory::momentOf(history->lineBytes(order.logRow(view)));
        if (moment && below && *moment < *below)
            QFAIL(qPrintable(QStringLiteral("view row %1").arg(view)));
        if (moment)
            below = moment;
    }
}

// The log rows from the top of the table down; each view row maps back.
QList<qsizetype> TestHistoryOrder::viewOrder(const HistoryOrder& order)
{
    QList<qsizetype> rows;
    for (qsizetype view = 0; view < order.size(); ++view) {
        rows << order.logRow(view);
        // A wrong way back ends the walk with a list that matches none of those in
        // newestFirst_data().
        if (order.viewRow(rows.constLast()) != view)
            return {-1};
    }
    return rows;
}

void TestHistoryOrder::newestFirst_data()
{
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<QList<qsizetype>>("top"); // log rows from the top of the table down

    const QByteArray note = "メモ\r\n";
    QTest::newRow("in date order: reversed")
        << QList<QByteArray>{record(13, "07:00", 61), record(14, "07:00", 62), record(15, "07:00", 63)}
        << QList<qsizetype>{2, 1, 0};
    QTest::newRow("late records at the start")
        << QList<QByteArray>{record(20, "07:00", 70), record(13, "07:00", 61), record(14, "07:00", 62)}
        << QList<qsizetype>{0, 2, 1};
    QTest::newRow("early records at the end")
        << QList<QByteArray>{record(14, "07:00", 62), record(15, "07:00", 63), record(2, "07:00", 50),
                             record(1, "07:00", 49)}
        << QList<qsizetype>{1, 0, 2, 3};
    QTest::newRow("one day, by time")
        << QList<QByteArray>{record(14, "21:00", 62), record(14, "06:30", 61), record(14, "12:00", 63)}
        << QList<qsizetype>{0, 2, 1};
    // Rows 0 and 2 share their moment, so the file's order decides between them and row 2 stands
    // above row 0.
    QTest::newRow("equal date and time: the later line above")
        << QList<QByteArray>{record(14, "07:00", 62), record(15, "07:00", 63), record(14, "07:00", 64)}
        << QList<qsizetype>{1, 2, 0};
    // The note and the blank line take the place of the 13th, the record before them. Among the
    // three the later line is above, which gives 3, 2, 1 below the 14th in row 4.
    QTest::newRow("a note stays above the record it follows")
        << QList<QByteArray>{record(15, "07:00", 63), record(13, "07:00", 61), note, "\r\n", record(14, "07:00", 62)}
        << QList<qsizetype>{0, 4, 3, 2, 1};
    // No record comes before the note to lend it a date, so it goes to the bottom.
    QTest::newRow("lines before the first date: the oldest")
        << QList<QByteArray>{note, record(15, "07:00", 63), record(13, "07:00", 61)}
        << QList<qsizetype>{1, 2, 0};
    // Its weight does not read, but its date places it.
    QTest::newRow("an unreadable line that names a date and time")
        << QList<QByteArray>{record(15, "07:00", 63), ",9,2011_10_14,07:00,170,abc,21.000\r\n",
                             record(13, "07:00", 61)}
        << QList<qsizetype>{0, 1, 2};
    QTest::newRow("a signed number and a long one")
        << QList<QByteArray>{",-4,2011_10_16,07:00,170,60,20.761\r\n",
                             ",0000000000000000000001,2011_10_17,07:00,170,60,20.761\r\n", record(13, "07:00", 61)}
        << QList<qsizetype>{1, 0, 2};
    // 30 February gives no moment, so the line goes with the 15th before it and stands above it.
    // Placed by its digits it would come last.
    QTest::newRow("a date that is no day: a line like a note")
        << QList<QByteArray>{record(15, "07:00", 63), ",9,2011_02_30,07:00,170,60,21.000\r\n", record(13, "07:00", 61)}
        << QList<qsizetype>{1, 0, 2};
    QTest::newRow("years apart") << QList<QByteArray>{",1,2030_01_01,00:00,170,60,20.761\r\n",
                                                      ",2,1999_12_31,23:59,170,60,20.761\r\n"}
                                 << QList<qsizetype>{0, 1};
    QTest::newRow("empty") << QList<QByteArray>{} << QList<qsizetype>{};
}

void TestHistoryOrder::newestFirst()
{
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QList<qsizetype>, top);
    const auto history = historyOf(lines);
    // One entry has to be one row, or the expected row numbers would point at other lines.
    QCOMPARE(history->rowCount(), lines.size());
    const HistoryOrder order(*history);
    QCOMPARE(order.size(), lines.size());
    QCOMPARE(viewOrder(order), top);
}

void TestHistoryOrder::deletionsTakenBack_data()
{
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<QList<qsizetype>>("deleted"); // log rows, one after another

    const QList<QByteArray> mixed{record(20, "07:00", 70), record(13, "07:00", 61), "メモ\r\n",
                                  record(16, "07:00", 66), record(14, "07:00", 62), record(18, "07:00", 68)};
    // Each number counts in the log as the deletions before it left it. The view starts as 0, 5,
    // 3, 4, 2, 1; without row 3 it is 0, 4, 3, 2, 1, and so on. The second 2 is therefore the
    // record of the 18th, which began as row 5.
    QTest::newRow("out of order") << mixed << QList<qsizetype>{3, 0, 2, 2};
    QTest::newRow("out of order, from the end") << mixed << QList<qsizetype>{5, 4, 3};
    QTest::newRow("in order")
        << QList<QByteArray>{record(13, "07:00", 61), record(14, "07:00", 62), record(15, "07:00", 63)}
        << QList<qsizetype>{1, 0};
}

// Each deletion leaves the rest where they were; taking them back, the last
// first, puts each where it stood, until the order is the first one again.
void TestHistoryOrder::deletionsTakenBack()
{
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QList<qsizetype>, deleted);
    const auto history = historyOf(lines);
    HistoryOrder order(*history);
    // A stack of the orders before each deletion; undoing takes them off from the end.
    QList<QList<qsizetype>> before;
    for (const qsizetype row : deleted) {
        before << viewOrder(order);
        history->remove(row);
        order.remove(row);
        QList<qsizetype> expected = before.constLast();
        expected.removeOne(row);
        // The log closes the gap, so rows after the deleted one move down by one number while
        // their places in the view stay.
        for (qsizetype& r : expected) {
            if (r > row)
                --r;
        }
        QCOMPARE(order.size(), history->rowCount());
        QCOMPARE(viewOrder(order), expected);
    }
    while (history->canUndo()) {
        const qsizetype row = history->undo().row;
        // Asked before restore(), while the row is still missing from the order; the answer has to
        // be the view row it then gets.
        const qsizetype at = order.restoredViewRow(row);
        order.restore(row);
        QCOMPARE(order.viewRow(row), at);
        QCOMPARE(viewOrder(order), before.takeLast());
    }
    QVERIFY(before.isEmpty());
    // An order that went through all the changes must equal one built afresh from the same log.
    QCOMPARE(viewOrder(order), viewOrder(HistoryOrder(*history)));
}

QTEST_APPLESS_MAIN(TestHistoryOrder)
#include "tst_historyorder.moc"
