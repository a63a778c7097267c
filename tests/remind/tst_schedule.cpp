// The reminder's schedule as the timer holds it, and what the reminder reads
// of the log: whether today is recorded, and the record before.
#include "FileError.h"
#include "LastRecord.h"
#include "ReminderSchedule.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

Q_DECLARE_METATYPE(ReminderSchedule)

namespace {

// Builds the day mask through setDay(), so the rows below do not depend on which bit stands for
// which day. It relies on a new schedule starting with no day set.
quint8 daysOf(std::initializer_list<Qt::DayOfWeek> days)
{
    ReminderSchedule schedule;
    for (Qt::DayOfWeek day : days)
        schedule.setDay(day, true);
    return schedule.days();
}

} // namespace

class TestSchedule : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls each function once for every row of the function of the same name ending in
    // _data.
    void onCalendarLine_data();
    void onCalendarLine();
    void foreignOnCalendarIsNotRead_data();
    void foreignOnCalendarIsNotRead();
    void refusals();
    void dueAt_data();
    void dueAt();

    void lastRecord_data();
    void lastRecord();
    void unreadableLogsThrow_data();
    void unreadableLogsThrow();
};

// The rows fix how days are written: all seven leave the day part out, three or more in a row
// become a range, and shorter runs are listed with commas.
void TestSchedule::onCalendarLine_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<quint8>("days");
    QTest::addColumn<QString>("line");
    using D = Qt::DayOfWeek;
    QTest::newRow("every day") << QTime(7, 30) << ReminderSchedule::kEveryDay << "*-*-* 07:30:00";
    QTest::newRow("working days") << QTime(6, 5) << daysOf({D::Monday, D::Tuesday, D::Wednesday, D::Thursday, D::Friday})
                                  << "Mon..Fri *-*-* 06:05:00";
    // Two neighbouring days stay a list, "Sat,Sun", not a range.
    QTest::newRow("weekend") << QTime(9, 0) << daysOf({D::Saturday, D::Sunday}) << "Sat,Sun *-*-* 09:00:00";
    QTest::newRow("one day") << QTime(0, 0) << daysOf({D::Wednesday}) << "Wed *-*-* 00:00:00";
    QTest::newRow("last minute of the day") << QTime(23, 59) << daysOf({D::Sunday}) << "Sun *-*-* 23:59:00";
    // One day missing in the middle leaves two runs of three, each written as a range and joined
    // by a comma.
    QTest::newRow("two runs") << QTime(7, 30) << daysOf({D::Monday, D::Tuesday, D::Wednesday, D::Friday, D::Saturday, D::Sunday})
                              << "Mon..Wed,Fri..Sun *-*-* 07:30:00";
    // No two of these days follow each other within Monday to Sunday, so each is named. Sunday and
    // Monday are not joined across the week's end.
    QTest::newRow("every other day") << QTime(7, 30) << daysOf({D::Monday, D::Wednesday, D::Friday, D::Sunday})
                                     << "Mon,Wed,Fri,Sun *-*-* 07:30:00";
    QTest::newRow("all but Thursday") << QTime(21, 45) << daysOf({D::Monday, D::Tuesday, D::Wednesday, D::Friday, D::Saturday, D::Sunday})
                                      << "Mon..Wed,Fri..Sun *-*-* 21:45:00";
    // A single range although it holds six days; only the full week drops the day part.
    QTest::newRow("six days from Tuesday") << QTime(7, 30) << daysOf({D::Tuesday, D::Wednesday, D::Thursday, D::Friday, D::Saturday, D::Sunday})
                                           << "Tue..Sun *-*-* 07:30:00";
}

// Tests both directions with one row: the schedule gives the line, and the line gives the same
// time and days.
void TestSchedule::onCalendarLine()
{
    QFETCH(QTime, time);
    QFETCH(quint8, days);
    QFETCH(QString, line);
    const ReminderSchedule schedule(time, days);
    QCOMPARE(schedule.onCalendar(), line);
    // What is written is read back as it was: the timer is where it is kept.
    const std::optional<ReminderSchedule> back = ReminderSchedule::fromOnCalendar(line);
    // Stops the test before an empty optional would be read in the next lines.
    QVERIFY(back);
    QCOMPARE(back->time(), time);
    QCOMPARE(back->days(), days);
}

// Lines that a person may have put in the unit by hand. Each must be turned down as a whole, since
// a half-read schedule would show times or days the timer does not hold.
void TestSchedule::foreignOnCalendarIsNotRead_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("a shorthand") << "daily";
    // The schedule knows hours and minutes only, so seconds other than 00 cannot be kept.
    QTest::newRow("seconds") << "*-*-* 07:30:15";
    QTest::newRow("a date") << "Mon 2027-*-* 07:30:00";
    QTest::newRow("a range backwards") << "Fri..Mon *-*-* 07:30:00";
    // One unknown name spoils the whole list; Monday alone must not be taken from it.
    QTest::newRow("no such day") << "Mon,Xyz *-*-* 07:30:00";
    QTest::newRow("no time") << "Mon *-*-*";
    // A schedule has one time of day, so a second one cannot be represented.
    QTest::newRow("two times") << "*-*-* 07:30:00,19:00:00";
    QTest::newRow("empty") << "";
}

void TestSchedule::foreignOnCalendarIsNotRead()
{
    QFETCH(QString, line);
    QVERIFY(!ReminderSchedule::fromOnCalendar(line));
}

// An empty refusal means that the schedule can be used; otherwise the text is meant for the user.
void TestSchedule::refusals()
{
    QCOMPARE(ReminderSchedule::defaults().refusal(), QString());
    QCOMPARE(ReminderSchedule::defaults(), ReminderSchedule(QTime(7, 30), ReminderSchedule::kEveryDay));
    // A mask of 0 has no day set, so the timer would have nothing to run on.
    QCOMPARE(ReminderSchedule(QTime(7, 30), 0).refusal(), QStringLiteral("曜日を1つ以上選んでください。"));
    // A default QTime is invalid, unlike midnight, which a row above uses as a proper time.
    QCOMPARE(ReminderSchedule(QTime(), ReminderSchedule::kEveryDay).refusal(), QStringLiteral("時刻を読み取れません。"));
}

void TestSchedule::dueAt_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("due");
    // Saturdays and Sundays at 07:30; 2027-01-02 is a Saturday.
    QTest::newRow("the time itself") << QDateTime(QDate(2027, 1, 2), QTime(7, 30)) << true;
    // Due has no upper limit within the day: a run at 07:30 that was missed still counts at 22:00.
    QTest::newRow("caught up later that day") << QDateTime(QDate(2027, 1, 2), QTime(22, 0)) << true;
    // One second early on Sunday. Saturday's run does not count here either, because only the
    // current day's time is looked at.
    QTest::newRow("before the time") << QDateTime(QDate(2027, 1, 3), QTime(7, 29, 59)) << false;
    // Monday is not among the chosen days, so a late start for Sunday's run is dropped.
    QTest::newRow("Monday, caught up from Sunday") << QDateTime(QDate(2027, 1, 4), QTime(8, 0)) << false;
}

void TestSchedule::dueAt()
{
    QFETCH(QDateTime, now);
    QFETCH(bool, due);
    const ReminderSchedule weekend(QTime(7, 30), daysOf({Qt::Saturday, Qt::Sunday}));
    QCOMPARE(weekend.dueAt(now), due);
}

// A null date in a row means that no record is expected; the weight is compared as the bytes of
// the log.
void TestSchedule::lastRecord_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QByteArray>("weight");
    const QByteArray older = ",1,2027_01_01,07:00,170,64.2,22.214\r\n";
    const QByteArray last = ",2,2027_01_02,07:05,170,64.0,22.145\r\n";
    QTest::newRow("records") << older + last << QDate(2027, 1, 2) << QByteArray("64.0");
    // chopped(2) takes off the \r\n, as when an editor saved the log without a final line end.
    QTest::newRow("no line end after the last") << older + last.chopped(2) << QDate(2027, 1, 2) << QByteArray("64.0");
    // The weight "64" stays without a decimal: it is passed on as written and not formatted.
    QTest::newRow("LF only") << QByteArray(",2,2027_01_02,07:05,170,64,22.145\n") << QDate(2027, 1, 2) << QByteArray("64");
    // A height typed in Japanese by the Windows program, in CP932 (170センチ).
    QTest::newRow("CP932 height") << older + QByteArray(",2,2027_01_02,07:05,170\x83Z\x83\x93\x83`,64.0,22.145\r\n")
                                  << QDate(2027, 1, 2) << QByteArray("64.0");
    // A line that is no record is passed over, and the search goes on to the line before it.
    QTest::newRow("a note last") << older + last + "体重計の電池を交換\r\n" << QDate(2027, 1, 2) << QByteArray("64.0");
    QTest::newRow("a note without line end last") << older + last + "memo" << QDate(2027, 1, 2) << QByteArray("64.0");
    QTest::newRow("blank lines last") << older + last + "\r\n\r\n" << QDate(2027, 1, 2) << QByteArray("64.0");
    // It has a later date but no weight, so it does not count, and the older complete record is
    // returned.
    QTest::newRow("a broken record last") << older + last + ",3,2027_01_03,07:00,170,,\r\n" << QDate(2027, 1, 2)
                                          << QByteArray("64.0");
    // The start-up reads a long last line in pieces of 299 bytes: its last
    // piece may look like a record of today where the whole line is none.
    QTest::newRow("a long note ending like a record") << older + last + QByteArray(299, 'x')
                                                             + ",3,2027_01_03,07:00,170,60,20.761\r\n"
                                                      << QDate(2027, 1, 2) << QByteArray("64.0");
    // Without any record the result is empty, which is not an error: a log that exists but has no
    // records can still be read.
    QTest::newRow("only a note") << QByteArray("memo\r\n") << QDate() << QByteArray();
    QTest::newRow("empty") << QByteArray() << QDate() << QByteArray();
    // A note longer than the look-back: no record found, none guessed from a cut line.
    QTest::newRow("a long note last") << older + last + QByteArray(LastRecord::kLookBack, 'x') + "\r\n" << QDate()
                                      << QByteArray();
}

void TestSchedule::lastRecord()
{
    QFETCH(QByteArray, log);
    QFETCH(QDate, day);
    QFETCH(QByteArray, weight);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("brelvik.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(log) == log.size());
    // Closing writes out what QFile still holds in its buffer, so read() finds the whole log on
    // disk.
    file.close();
    const std::optional<LastRecord> last = LastRecord::read(path);
    // Also catches a record returned where none is expected, which the comparisons below would not
    // see.
    QCOMPARE(last.has_value(), day.isValid());
    if (last) {
        QCOMPARE(last->day, day);
        QCOMPARE(last->weight, weight);
    }
    // Read and never written.
    file.open(QIODevice::ReadOnly);
    // Compares every byte with what was written, so even a changed line end would be noticed.
    QCOMPARE(file.readAll(), log);
}

// Tells a log that cannot be read apart from one without records: these cases throw, while an
// empty file gives an empty result.
void TestSchedule::unreadableLogsThrow_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("folder") << "folder";
}

void TestSchedule::unreadableLogsThrow()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("brelvik.csv"));
    // For the kind "missing" neither branch applies, and nothing is put at the path.
    if (kind == QLatin1String("fifo"))
        QCOMPARE(mkfifo(path.toLocal8Bit().constData(), 0600), 0);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
    // A FIFO is refused without waiting for a writer, which would never come.
    QVERIFY_THROWS_EXCEPTION(FileError, LastRecord::read(path));
    // The attempt to read must not create a log that was not there, nor remove what stands in its
    // place.
    QCOMPARE(QFileInfo::exists(path), kind != QLatin1String("missing"));
}

QTEST_GUILESS_MAIN(TestSchedule)
#include "tst_schedule.moc"
