#include "FileCause.h"
#include "LogChangedError.h"
#include "LogHistory.h"
#include "HistoryFolder.h"
#include "TestFiles.h"
#include "WeightLogFile.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>


using Kind = LogPlacement::Kind;

// Needed for the list columns of put_data(), which travel through QVariant.
Q_DECLARE_METATYPE(QList<NewRecord>)
Q_DECLARE_METATYPE(QList<LogPlacement::Kind>)

namespace {

const QByteArray k13 = ",1,2011_10_13,07:00,170,61,21.107\r\n";
const QByteArray k15 = ",2,2011_10_15,07:02,170,64,22.145\r\n";
// 身長 typed as "１７０" on Windows, kept in CP932.
const QByteArray kCp932 = ",1,2011_10_13,07:00,\x82\x50\x82\x56\x82\x4f,61,21.107\r\n";
// ソフト: a note typed into the file by hand, in CP932.
const QByteArray kNote = "\x83\x5c\x83\x74\x83\x67,,\r\n";

// A record of the day ("2011-10-14") at time ("08:00"), weight and height in hundredths.
NewRecord record(const char* day, const char* time, qint64 weight, qint64 height = 0, bool replaces = false)
{
    // 6050 stands for 60.5 and 17000 for 170. A height of 0 means that none is given, and put()
    // then finds one in the log or uses the fallback.
    return {QDate::fromString(QString::fromLatin1(day), Qt::ISODate), QTime::fromString(QString::fromLatin1(time)),
            weight, height, replaces};
}

} // namespace

class TestLogPlacement : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void put_data();
    void put();
    void putMany_data();
    void putMany();
    void nothingToWrite();
    void undo();
    void refusedWhenChangedMeanwhile();
    void lockHeld();

private:
    QString logPath() const { return m_dir->logPath(); }
    std::unique_ptr<LogHistory> historyOf(const QByteArray& bytes, int lockTimeoutMs = 2000)
    {
        return m_dir->historyOf(bytes, lockTimeoutMs);
    }

    std::unique_ptr<HistoryFolder> m_dir;
};

void TestLogPlacement::init()
{
    m_dir = std::make_unique<HistoryFolder>();
    QVERIFY(m_dir->isValid());
}

void TestLogPlacement::cleanup()
{
    m_dir.reset();
}

void TestLogPlacement::put_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QList<NewRecord>>("records");
    QTest::addColumn<float>("fallback");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QList<Kind>>("kinds");
    QTest::addColumn<QList<qsizetype>>("rows");

    const QByteArray k14 = ",2,2011_10_14,08:00,170,60.5,20.934\r\n";
    QTest::newRow("in the middle") << k13 + k15 << QList{record("2011-10-14", "08:00", 6050)} << 0.0f
                                   << k13 + k14 + ",3,2011_10_15,07:02,170,64,22.145\r\n"
                                   << QList{Kind::Inserted} << QList<qsizetype>{1};
    QTest::newRow("at the start") << k13 + k15 << QList{record("2011-10-12", "23:59", 6050)} << 0.0f
                                  << QByteArray(",1,2011_10_12,23:59,170,60.5,20.934\r\n,2,2011_10_13,07:00,170,61,21.107\r\n"
                                                ",3,2011_10_15,07:02,170,64,22.145\r\n")
                                  << QList{Kind::Inserted} << QList<qsizetype>{0};
    QTest::newRow("at the end") << k13 + k15 << QList{record("2011-10-16", "06:59", 5900)} << 0.0f
                                << k13 + k15 + ",3,2011_10_16,06:59,170,59,20.415\r\n" << QList{Kind::Inserted}
                                << QList<qsizetype>{2};
    QTest::newRow("into an empty log, with the fallback height")
        << QByteArray() << QList{record("2011-10-14", "08:00", 6050)} << 170.0f
        << QByteArray(",1,2011_10_14,08:00,170,60.5,20.934\r\n") << QList{Kind::Inserted} << QList<qsizetype>{0};
    QTest::newRow("no height anywhere") << QByteArray() << QList{record("2011-10-14", "08:00", 6050)} << 0.0f
                                        << QByteArray() << QList{Kind::NoHeight} << QList<qsizetype>{-1};

    // Every byte of the other lines stays; the note stays after the record it
    // followed, the blank line too, and only the numbers behind the new
    // record change. The new record's height is that of the CP932 record
    // before it, read as the height input reads it.
    QTest::newRow("renumbering, CP932 and unreadable lines kept")
        << kCp932 + kNote + ",2,2011_10_15,07:02,170,64,22.145\r\n\r\n,0007,2011_10_16,07:00,170,65,22.491\r\nmemo"
        << QList{record("2011-10-14", "08:00", 6050)} << 0.0f
        << kCp932 + kNote + k14
               + ",3,2011_10_15,07:02,170,64,22.145\r\n\r\n,4,2011_10_16,07:00,170,65,22.491\r\nmemo"
        << QList{Kind::Inserted} << QList<qsizetype>{2};
    QTest::newRow("a note at the top stays at the top")
        << kNote + k13 << QList{record("2011-10-12", "07:00", 6050)} << 0.0f
        << kNote + ",1,2011_10_12,07:00,170,60.5,20.934\r\n,2,2011_10_13,07:00,170,61,21.107\r\n"
        << QList{Kind::Inserted} << QList<qsizetype>{1};
    QTest::newRow("after a last line without line end")
        << k13 + "memo" << QList{record("2011-10-14", "08:00", 6050)} << 0.0f
        << k13 + "memo\r\n" + k14 << QList{Kind::Inserted} << QList<qsizetype>{2};
    QTest::newRow("numbers never pass the largest earlier versions hold")
        << QByteArray(",2147483646,2011_10_13,07:00,170,61,21.107\r\n,2147483647,2011_10_15,07:02,170,64,22.145\r\n")
        << QList{record("2011-10-14", "08:00", 6050)} << 0.0f
        << QByteArray(",2147483646,2011_10_13,07:00,170,61,21.107\r\n,2147483647,2011_10_14,08:00,170,60.5,20.934\r\n"
                      ",2147483647,2011_10_15,07:02,170,64,22.145\r\n")
        << QList{Kind::Inserted} << QList<qsizetype>{1};

    // Each number is the one before plus 1, however many digits that takes,
    // from a hand-edited sign on through 0.
    QTest::newRow("numbers counted on into one more digit")
        << QByteArray(",97,2011_10_13,07:00,170,61,21.107\r\n,98,2011_10_20,07:00,170,64,22.145\r\n")
        << QList{record("2011-10-14", "07:00", 6050), record("2011-10-15", "07:00", 6050), record("2011-10-16", "07:00", 6050)}
        << 0.0f
        << QByteArray(",97,2011_10_13,07:00,170,61,21.107\r\n,98,2011_10_14,07:00,170,60.5,20.934\r\n"
                      ",99,2011_10_15,07:00,170,60.5,20.934\r\n,100,2011_10_16,07:00,170,60.5,20.934\r\n"
                      ",101,2011_10_20,07:00,170,64,22.145\r\n")
        << QList{Kind::Inserted, Kind::Inserted, Kind::Inserted} << QList<qsizetype>{1, 2, 3};
    QTest::newRow("numbers counted on into the next hundred")
        << QByteArray(",01098,2011_10_13,07:00,170,61,21.107\r\n,7,2011_10_20,07:00,170,64,22.145\r\n")
        << QList{record("2011-10-14", "07:00", 6050), record("2011-10-15", "07:00", 6050)} << 0.0f
        << QByteArray(",01098,2011_10_13,07:00,170,61,21.107\r\n,1099,2011_10_14,07:00,170,60.5,20.934\r\n"
                      ",1100,2011_10_15,07:00,170,60.5,20.934\r\n,1101,2011_10_20,07:00,170,64,22.145\r\n")
        << QList{Kind::Inserted, Kind::Inserted} << QList<qsizetype>{1, 2};
    QTest::newRow("numbers counted on from a sign through 0")
        << QByteArray(",-2,2011_10_13,07:00,170,61,21.107\r\n,5,2011_10_20,07:00,170,64,22.145\r\n")
        << QList{record("2011-10-14", "07:00", 6050), record("2011-10-15", "07:00", 6050)} << 0.0f
        << QByteArray(",-2,2011_10_13,07:00,170,61,21.107\r\n,-1,2011_10_14,07:00,170,60.5,20.934\r\n"
                      ",0,2011_10_15,07:00,170,60.5,20.934\r\n,1,2011_10_20,07:00,170,64,22.145\r\n")
        << QList{Kind::Inserted, Kind::Inserted} << QList<qsizetype>{1, 2};
    // Day after day, through the ends of months, of February in a common and
    // a leap year and of a year, with the time and the height changing between them.
    QTest::newRow("one a day through the ends of months and years")
        << QByteArray(",1,2012_03_05,07:00,170,61,21.107\r\n")
        << QList{record("2011-02-28", "07:00", 6100), record("2011-03-01", "07:00", 6050),
                 record("2012-01-30", "21:30", 6400), record("2012-01-31", "21:30", 6200, 16000),
                 record("2012-02-01", "07:00", 6200, 16000), record("2012-02-27", "07:00", 5900),
                 record("2012-02-28", "07:00", 5900), record("2012-02-29", "07:00", 6500),
                 record("2012-03-01", "07:00", 6100), record("2012-12-31", "07:00", 6100),
                 record("2013-01-01", "07:00", 6100)}
        << 0.0f
        << QByteArray(",1,2011_02_28,07:00,170,61,21.107\r\n,2,2011_03_01,07:00,170,60.5,20.934\r\n"
                      ",3,2012_01_30,21:30,170,64,22.145\r\n,4,2012_01_31,21:30,160,62,24.219\r\n"
                      ",5,2012_02_01,07:00,160,62,24.219\r\n,6,2012_02_27,07:00,170,59,20.415\r\n"
                      ",7,2012_02_28,07:00,170,59,20.415\r\n,8,2012_02_29,07:00,170,65,22.491\r\n"
                      ",9,2012_03_01,07:00,170,61,21.107\r\n,10,2012_03_05,07:00,170,61,21.107\r\n"
                      ",11,2012_12_31,07:00,170,61,21.107\r\n,12,2013_01_01,07:00,170,61,21.107\r\n")
        << QList<Kind>(11, Kind::Inserted) << QList<qsizetype>{0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11};

    QTest::newRow("same day kept") << k13 + k15 << QList{record("2011-10-15", "08:00", 6050)} << 0.0f << k13 + k15
                                   << QList{Kind::KeptDiffers} << QList<qsizetype>{-1};
    QTest::newRow("same day, same values")
        << k13 + k15 << QList{record("2011-10-15", "07:02", 6400, 17000, true)} << 0.0f << k13 + k15
        << QList{Kind::KeptSame} << QList<qsizetype>{-1};
    // The replaced record keeps its number as it stands and its line end.
    QTest::newRow("same day replaced")
        << k13 + ",0012,2011_10_15,07:02,170,64,22.145\n,13,2011_10_16,07:02,170,64,22.145\r\n"
        << QList{record("2011-10-15", "06:30", 7022, 0, true)} << 0.0f
        << k13 + ",0012,2011_10_15,06:30,170,70.22,24.298\n,13,2011_10_16,07:02,170,64,22.145\r\n"
        << QList{Kind::Replaced} << QList<qsizetype>{1};
    QTest::newRow("replaced with its own height, behind a new record")
        << k13 + ",2,2011_10_15,07:02,172.7,64,21.458\r\n"
        << QList{record("2011-10-15", "07:00", 7022, 0, true), record("2011-10-14", "07:00", 6200, 16000)} << 0.0f
        << k13 + ",2,2011_10_14,07:00,160,62,24.219\r\n,3,2011_10_15,07:00,172.7,70.22,23.544\r\n"
        << QList{Kind::Replaced, Kind::Inserted} << QList<qsizetype>{2, 1};

    // A day of two records (a hand edit, or two copies put together): a
    // record that says what either says is the log's already, and one that
    // says otherwise never takes the place of one of them, even when asked.
    const QByteArray k15Evening = ",3,2011_10_15,21:30,170,64.5,22.318\r\n";
    QTest::newRow("two records of a day, the same as the first")
        << k13 + k15 + k15Evening << QList{record("2011-10-15", "07:02", 6400, 0, true)} << 0.0f
        << k13 + k15 + k15Evening << QList{Kind::KeptSame} << QList<qsizetype>{-1};
    QTest::newRow("two records of a day, the same as the last")
        << k13 + k15 + k15Evening << QList{record("2011-10-15", "21:30", 6450, 17000, true)} << 0.0f
        << k13 + k15 + k15Evening << QList{Kind::KeptSame} << QList<qsizetype>{-1};
    QTest::newRow("two records of a day, neither replaced")
        << k13 + k15 + k15Evening << QList{record("2011-10-15", "06:30", 6300, 0, true)} << 0.0f
        << k13 + k15 + k15Evening << QList{Kind::KeptSeveral} << QList<qsizetype>{-1};

    QTest::newRow("a batch: one a day, the earliest counts; height from the nearest later record")
        << k15
        << QList{record("2011-10-13", "21:00", 6500), record("2011-10-13", "07:00", 6100), record("2011-10-16", "07:00", 5900),
                 record("2011-10-14", "07:00", 6050, 16550)}
        << 0.0f
        << QByteArray(",1,2011_10_13,07:00,170,61,21.107\r\n,2,2011_10_14,07:00,165.5,60.5,22.088\r\n"
                      ",3,2011_10_15,07:02,170,64,22.145\r\n,4,2011_10_16,07:00,170,59,20.415\r\n")
        << QList{Kind::SecondOfDay, Kind::Inserted, Kind::Inserted, Kind::Inserted} << QList<qsizetype>{-1, 0, 3, 1};
    // The texts of a weight and its BMI are written once for a height and
    // then copied: the same weight at another height, and a weight kept in
    // the same place (40.96 kg heavier), are each worked out anew.
    QTest::newRow("one weight at two heights, and a weight 40.96 kg apart")
        << k15
        << QList{record("2011-10-12", "07:00", 6050, 16000), record("2011-10-13", "07:00", 6050),
                 record("2011-10-14", "07:00", 6050 + 4096, 17000)}
        << 0.0f
        << QByteArray(",1,2011_10_12,07:00,160,60.5,23.633\r\n,2,2011_10_13,07:00,170,60.5,20.934\r\n"
                      ",3,2011_10_14,07:00,170,101.46,35.107\r\n,4,2011_10_15,07:02,170,64,22.145\r\n")
        << QList{Kind::Inserted, Kind::Inserted, Kind::Inserted} << QList<qsizetype>{0, 1, 2};
    // Out of order, the log is never reordered: each record goes after the
    // last one in file order that is not later than it.
    QTest::newRow("a log out of date order")
        << QByteArray(",1,2011_10_15,07:02,170,64,22.145\r\n,2,2011_10_13,07:00,170,61,21.107\r\n")
        << QList{record("2011-10-14", "07:00", 6100), record("2011-10-12", "07:00", 5900), record("2011-10-16", "07:00", 6500)}
        << 0.0f
        << QByteArray(",1,2011_10_12,07:00,170,59,20.415\r\n,2,2011_10_15,07:02,170,64,22.145\r\n"
                      ",3,2011_10_13,07:00,170,61,21.107\r\n,4,2011_10_14,07:00,170,61,21.107\r\n"
                      ",5,2011_10_16,07:00,170,65,22.491\r\n")
        << QList{Kind::Inserted, Kind::Inserted, Kind::Inserted} << QList<qsizetype>{3, 0, 4};
}

void TestLogPlacement::put()
{
    QFETCH(QByteArray, before);
    QFETCH(QList<NewRecord>, records);
    QFETCH(float, fallback);
    QFETCH(QByteArray, after);
    QFETCH(QList<Kind>, kinds);
    QFETCH(QList<qsizetype>, rows);
    const auto history = historyOf(before);

    const LogHistory::PutResult result = history->put(records, fallback);
    QList<Kind> seen;
    for (const LogPlacement::Outcome& outcome : result.outcomes)
        seen << outcome.kind;
    QCOMPARE(seen, kinds);
    // Row numbers hold for the finished log, after the whole batch is in, not for the moment at
    // which each record was placed.
    QCOMPARE(result.rows, rows);
    QCOMPARE(readBytes(logPath()), after);
    QCOMPARE(history->bytes(), after);
    for (const qsizetype row : rows) {
        if (row >= 0)
            QVERIFY(history->record(row));
    }
    // A step to undo exists exactly when the bytes changed; a batch that is kept out entirely adds
    // none.
    QCOMPARE(history->canUndo(), after != before);
    QCOMPARE(entriesOf(m_dir->path()), QStringList{WeightLogFile::fileName()});
}

void TestLogPlacement::putMany_data()
{
    QTest::addColumn<int>("earlier");
    QTest::addColumn<bool>("between");
    QTest::addColumn<int>("replacedEvery");
    QTest::addColumn<int>("later");

    // Enough records for the write to be shared out, split where most of
    // them are: before the log's first record, among its records (some of
    // which give way), or behind its last line, which has no line end.
    QTest::newRow("before the log") << 20000 << false << 0 << 0;
    QTest::newRow("among the log's records, some replacing them") << 4000 << true << 7 << 4000;
    QTest::newRow("behind the log") << 0 << false << 0 << 20000;
}

// A log of 3,000 records, one every other day, with a note above them, one
// in the middle and one without line end below, and records put in before,
// among and after them: each line as the rule writes it, every number one
// more than the one before.
void TestLogPlacement::putMany()
{
    QFETCH(int, earlier);
    QFETCH(bool, between);
    QFETCH(int, replacedEvery);
    QFETCH(int, later);
    constexpr int kLogRecords = 3000;
    const QDate first(1990, 1, 1);
    const auto line = [](qint64 number, QDate day, const char* rest) {
        return ',' + QByteArray::number(number) + ',' + day.toString(u"yyyy_MM_dd").toLatin1() + rest;
    };
    const char* const kept = ",07:00,170,61,21.107\r\n";
    const char* const put = ",06:50,170,60.5,20.934\r\n";
    const char* const replacing = ",08:00,170,64,22.145\r\n";
    QByteArray log = "note\r\n";
    for (int k = 0; k < kLogRecords; ++k) {
        log += line(k + 1, first.addDays(2 * k), kept);
        if (k == kLogRecords / 2)
            log += "memo in the middle\r\n";
    }
    log += "memo";

    QList<NewRecord> records;
    QList<Kind> kinds;
    QList<qsizetype> rows;
    QByteArray expected = "note\r\n";
    qsizetype row = 1;
    qint64 number = 0;
    const auto add = [&](QDate day, const char* text, qint64 weight, bool replaces) {
        records.append({day, replaces ? QTime(8, 0) : QTime(6, 50), weight, 0, replaces});
        kinds.append(replaces ? Kind::Replaced : Kind::Inserted);
        rows.append(row++);
        expected += line(++number, day, text);
    };
    for (int i = earlier; i > 0; --i)
        add(first.addDays(-i), put, 6050, false);
    for (int k = 0; k < kLogRecords; ++k) {
        const QDate day = first.addDays(2 * k);
        if (replacedEvery > 0 && k % replacedEvery == 3) {
            add(day, replacing, 6400, true);
        } else {
            expected += line(++number, day, kept);
            ++row;
        }
        if (k == kLogRecords / 2) {
            expected += "memo in the middle\r\n";
            ++row;
        }
        if (between && k + 1 < kLogRecords)
            add(day.addDays(1), put, 6050, false);
    }
    expected += "memo";
    ++row;
    if (later > 0)
        expected += "\r\n";
    for (int i = 1; i <= later; ++i)
        add(first.addDays(2 * (kLogRecords - 1) + i), put, 6050, false);

    const auto history = historyOf(log);
    const LogHistory::PutResult result = history->put(records, 0);
    QList<Kind> seen;
    for (const LogPlacement::Outcome& outcome : result.outcomes)
        seen << outcome.kind;
    QCOMPARE(seen, kinds);
    QCOMPARE(result.rows, rows);
    QCOMPARE(history->bytes(), expected);
    QCOMPARE(readBytes(logPath()), expected);
}

void TestLogPlacement::nothingToWrite()
{
    const auto history = historyOf(k13 + k15);
    // An old modification time, so that any rewrite shows, even one with the same bytes.
    const QDateTime past(QDate(2011, 10, 15), QTime(8, 0));
    {
        QFile log(logPath());
        // The file is closed at the end of this block, before put() works on the log.
        QVERIFY(log.open(QIODevice::ReadWrite) && log.setFileTime(past, QFileDevice::FileModificationTime));
    }
    // Records that are kept out do not even rewrite the log.
    const LogHistory::PutResult result = history->put({record("2011-10-15", "07:00", 6000)}, 170);
    QCOMPARE(result.outcomes.first().kind, Kind::KeptDiffers);
    // The row of the record that already holds the day, here the second line.
    QCOMPARE(result.outcomes.first().logRow, 1);
    QVERIFY(!history->canUndo());
    QCOMPARE(QFileInfo(logPath()).lastModified(), past);
}

void TestLogPlacement::undo()
{
    const QByteArray before = kCp932 + kNote + k15;
    const auto history = historyOf(before);
    // Two insertions around a replacement, so that the undo has to restore numbers, values and row
    // count together.
    history->put({record("2011-10-14", "08:00", 6050), record("2011-10-16", "08:00", 6050),
                  record("2011-10-15", "08:00", 6000, 0, true)},
                 0);
    const QByteArray after = kCp932 + kNote + ",2,2011_10_14,08:00,170,60.5,20.934\r\n,3,2011_10_15,08:00,170,60,20.761\r\n"
                                                ",4,2011_10_16,08:00,170,60.5,20.934\r\n";
    QCOMPARE(readBytes(logPath()), after);
    QVERIFY(history->canUndo());

    // The whole batch is one change, taken back at once.
    const LogHistory::Change undone = history->undo();
    QCOMPARE(undone.kind, LogHistory::Change::Kind::Rewritten);
    // The first row that the batch changed: the CP932 record and the note in front of it were left
    // alone.
    QCOMPARE(undone.row, 2);
    QCOMPARE(readBytes(logPath()), before);
    QCOMPARE(history->bytes(), before);
    QCOMPARE(history->rowCount(), 3);
    QVERIFY(!history->canUndo());
}

void TestLogPlacement::refusedWhenChangedMeanwhile()
{
    const auto history = historyOf(k13 + k15);
    // Another copy of the program adds today's record meanwhile.
    QVERIFY(m_dir->addInAnotherProcess());
    const QByteArray added = k13 + k15 + ",3,2011_10_16,07:03,170,64,22.145\r\n";

    bool refused = false;
    try {
        history->put({record("2011-10-14", "08:00", 6050)}, 0);
    } catch (const LogChangedError& e) {
        refused = true;
        QCOMPARE(e.file(), logPath());
    }
    QVERIFY(refused);
    QCOMPARE(readBytes(logPath()), added);
    // The log as it now is can be put into.
    QCOMPARE(history->bytes(), added);
    // The same call succeeds now, since the refusal read the log again. The record that the other
    // process added is renumbered from 3 to 4.
    history->put({record("2011-10-14", "08:00", 6050)}, 0);
    QCOMPARE(readBytes(logPath()), k13 + ",2,2011_10_14,08:00,170,60.5,20.934\r\n,3,2011_10_15,07:02,170,64,22.145\r\n"
                                         ",4,2011_10_16,07:03,170,64,22.145\r\n");
}

void TestLogPlacement::lockHeld()
{
    // A short timeout, as the lock below is not released while put() waits.
    const auto history = historyOf(k13, 100);
    QProcess holder;
    holder.start("flock", {"--exclusive", logPath(), "sh", "-c", "echo locked; read ignored"});
    // The output appears once the lock is held; without this wait put() could get there first.
    QVERIFY(holder.waitForReadyRead(5000));
    const auto error = fileErrorOf([&] { history->put({record("2011-10-14", "08:00", 6050)}, 0); });
    QVERIFY(error);
    QCOMPARE(error->cause(), FileCause::inUse());
    QCOMPARE(readBytes(logPath()), k13);
    QVERIFY(!history->canUndo());
    // Ends the shell and releases the lock, so that no process still uses the log when cleanup()
    // removes the folder.
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(5000));
}

QTEST_GUILESS_MAIN(TestLogPlacement)
#include "tst_logplacement.moc"
