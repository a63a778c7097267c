// The reminder's life with a notifier of the test's own: what it shows, what
// ends it, and the log it watches.
#include "Clock.h"
#include "Reminder.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray kYesterday = ",1,2027_01_02,07:00,170,64.0,22.145\r\n";
const QByteArray kToday = ",2,2027_01_03,07:40,170,63.8,22.076\r\n";
// init() fixes the program's clock here, on the day of kToday and the day after kYesterday.
const QDateTime kMorning(QDate(2027, 1, 3), QTime(7, 30));

// Stands in for the desktop's service without a bus. Its signals are emitted straight from the
// test, and the tests check the result right after, with no event loop between.
class RecordingNotifier : public Notifier
{
public:
    QList<Notification> shown;
    QList<quint32> closedIds;
    // When not empty, notify() fails with this text instead of showing anything.
    QString refusal;

    // An id of 0 tells the caller that nothing was shown, and why then holds the reason.
    quint32 notify(const Notification& notification, QString& why) override
    {
        if (!refusal.isEmpty()) {
            why = refusal;
            return 0;
        }
        shown << notification;
        // A fixed id, so that the tests can tell the reminder's own notification (7) from a
        // foreign one (6).
        return 7;
    }
    void close(quint32 id) override { closedIds << id; }
    void userCloses(quint32 id) { emit closed(id); }
    void userTakes(quint32 id, const QString& key) { emit actionInvoked(id, key); }
};

} // namespace

class TestReminder : public QObject
{
    Q_OBJECT

private:
    QString writeLog(const QByteArray& bytes);
    // The notifier has to outlive the returned reminder; the tests declare it first, so it is
    // destroyed last. With records given, each run of the record callback adds one to it.
    std::unique_ptr<Reminder> shownReminder(RecordingNotifier& notifier, int* records = nullptr);
    // One folder for all tests of the class; writeLog() overwrites the same file each time, which
    // also makes it the change a shown reminder sees.
    QTemporaryDir m_dir;

private slots:
    void init() { Clock::setFixed(kMorning); }
    void cleanup() { Clock::reset(); }

    void todayMissing_data();
    void todayMissing();
    void notificationTexts();
    void endsWhenItsNotificationCloses();
    void actionRecordsOnceAndWithdraws();
    void withdrawsWhenTheLogGetsToday();
    void waitsThroughALogAwayForAMoment();
    void serviceRefusalIsTold();
};

QString TestReminder::writeLog(const QByteArray& bytes)
{
    const QString path = m_dir.filePath(QStringLiteral("brelvik.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the log");
    return path;
}

// Goes the way of a real start: check the log, take the last record from that check, then show.
// Failures end the run with qFatal, because QVERIFY cannot return from a function that returns a
// value.
std::unique_ptr<Reminder> TestReminder::shownReminder(RecordingNotifier& notifier, int* records)
{
    const QString path = writeLog(kYesterday);
    std::optional<LastRecord> last;
    QString why;
    if (!Reminder::todayMissing(path, kMorning.date(), last, why))
        qFatal("today is not missing");
    // Holds the pointer itself, so the caller's counter must live as long as the reminder; a null
    // pointer means the test does not count.
    auto reminder = std::make_unique<Reminder>(path, last, [records] {
        if (records)
            ++*records;
    });
    if (!reminder->show(notifier, why))
        qFatal("not shown");
    return reminder;
}

void TestReminder::todayMissing_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<bool>("missing");
    QTest::newRow("yesterday last") << kYesterday << true;
    QTest::newRow("today last") << kYesterday + kToday << false;
    QTest::newRow("today, then a note") << kYesterday + kToday + "memo\r\n" << false;
    QTest::newRow("an empty log") << QByteArray() << true;
    // Only the date counts: a record of tomorrow (a clock set wrong) is not today's.
    QTest::newRow("tomorrow last") << QByteArray(",2,2027_01_04,07:00,170,64,22.145\r\n") << true;
}

// The answer is the return value; why stays empty in both cases, since neither a recorded nor a
// missing today is an error.
void TestReminder::todayMissing()
{
    QFETCH(QByteArray, log);
    QFETCH(bool, missing);
    std::optional<LastRecord> last;
    QString why;
    QCOMPARE(Reminder::todayMissing(writeLog(log), kMorning.date(), last, why), missing);
    QCOMPARE(why, QString());
}

void TestReminder::notificationTexts()
{
    // The weight is carried as the log's own text, so "64.0" keeps its zero, while the date is
    // written anew with slashes.
    const Notifier::Notification withRecord = Reminder::notification(LastRecord{QDate(2027, 1, 2), "64.0"});
    QCOMPARE(withRecord.summary, QStringLiteral("今日の体重をまだ記録していません"));
    QCOMPARE(withRecord.body, QStringLiteral("前回：2027/01/02　64.0 kg"));
    QCOMPARE(withRecord.actionKey, QStringLiteral("record"));
    QCOMPARE(withRecord.actionText, QStringLiteral("記録する"));
    // A new log has no record before: the body stays empty rather than invented.
    QCOMPARE(Reminder::notification(std::nullopt).body, QString());
}

void TestReminder::endsWhenItsNotificationCloses()
{
    RecordingNotifier notifier;
    const auto reminder = shownReminder(notifier);
    QSignalSpy finished(reminder.get(), &Reminder::finished);
    // The closed signal reaches every listener on the bus with the id alone, so the reminder has
    // to compare it with its own.
    notifier.userCloses(6); // another program's notification
    QCOMPARE(finished.size(), 0);
    notifier.userCloses(7);
    QCOMPARE(finished.size(), 1);
    // The notification is already gone, so no close may be sent after it.
    QCOMPARE(notifier.closedIds, QList<quint32>());
}

void TestReminder::actionRecordsOnceAndWithdraws()
{
    RecordingNotifier notifier;
    int records = 0;
    const auto reminder = shownReminder(notifier, &records);
    QSignalSpy finished(reminder.get(), &Reminder::finished);
    // Only the key "record" counts; another key on the same notification neither records nor ends
    // the reminder.
    notifier.userTakes(7, QStringLiteral("default"));
    QCOMPARE(records, 0);
    notifier.userTakes(7, QStringLiteral("record"));
    // A repeated click must not record twice: the first one has already finished the reminder.
    notifier.userTakes(7, QStringLiteral("record"));
    QCOMPARE(records, 1);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(notifier.closedIds, QList<quint32>{7});
}

void TestReminder::withdrawsWhenTheLogGetsToday()
{
    RecordingNotifier notifier;
    const auto reminder = shownReminder(notifier);
    QSignalSpy finished(reminder.get(), &Reminder::finished);
    // A record of another day changes nothing.
    writeLog(kYesterday + ",2,2027_01_02,21:00,170,64.1,22.180\r\n");
    // Time for the file watch to report the change; without it the check would pass before the
    // reminder had looked.
    QTest::qWait(200);
    QCOMPARE(finished.size(), 0);
    // The log is rewritten a second time, so the reminder must still be watching after a change
    // that did not concern it.
    writeLog(kYesterday + kToday);
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(notifier.closedIds, QList<quint32>{7});
}

// A log may vanish for a moment while another program replaces it. The reminder must neither end
// at that nor lose sight of the path, and must read the new file when it appears.
void TestReminder::waitsThroughALogAwayForAMoment()
{
    RecordingNotifier notifier;
    const auto reminder = shownReminder(notifier);
    QSignalSpy finished(reminder.get(), &Reminder::finished);
    QVERIFY(QFile::remove(m_dir.filePath(QStringLiteral("brelvik.csv"))));
    QTest::qWait(200);
    QCOMPARE(finished.size(), 0);
    // The new file holds only today's line: what counts is the record found now, not what the log
    // held before.
    writeLog(kToday);
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(notifier.closedIds, QList<quint32>{7});
}

void TestReminder::serviceRefusalIsTold()
{
    RecordingNotifier notifier;
    notifier.refusal = QStringLiteral("The name org.freedesktop.Notifications was not provided by any .service files");
    std::optional<LastRecord> last;
    Reminder reminder(writeLog(kYesterday), last, [] {});
    QString why;
    QVERIFY(!reminder.show(notifier, why));
    // The service's own words are handed on unchanged, so the user can read the real cause.
    QCOMPARE(why, notifier.refusal);
}

QTEST_GUILESS_MAIN(TestReminder)
#include "tst_reminder.moc"
