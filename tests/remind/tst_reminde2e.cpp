// brelvik --remind as the timer starts it, on a session bus of the test's own
// (dbus-run-session with session.conf): this test is the desktop's
// notification service, and the program's window where one is asked for.
// The program's clock is set with libfaketime; the log is real.
#include "FakeNotifications.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// The name under which a running program is found on the bus: FakeWindow takes it in one test, and
// another waits for the started program to own it.
const QString kWindowService = QStringLiteral("org.example.brelvik");
// The last field follows from height and weight: 64.0 / 1.70² = 22.145. Date and weight come back
// in the notification's body as 2027/01/02 and 64.0.
const QByteArray kYesterday = ",1,2027_01_02,07:00,170,64.0,22.145\r\n";
const QByteArray kToday = ",2,2027_01_03,07:40,170,63.8,22.076\r\n";
// The day of kToday and the day after kYesterday, so a log holding only kYesterday has no record
// of "today".
const QString kMorning = QStringLiteral("2027-01-03 07:30:00");
// An upper limit, not a delay: the waits that use it end as soon as their condition holds.
constexpr int kWaitMs = 20000;

// The window of a running program, as the bus shows it to the reminder.
class FakeWindow : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.example.brelvik.Window")
public:
    // Counts the calls that arrived over the bus, so that a second call for one action would show.
    int records = 0;
public slots:
    // The slot's name is the D-Bus method name, because the object is exported with its slots and
    // the interface name given above.
    void Record() { ++records; }
};

// Returns with the file closed and its bytes handed to the system, so a reminder started
// afterwards reads them in full. WriteOnly empties an existing file first; Append keeps what is
// there.
void writeBytes(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QFile file(path);
    if (!file.open(mode) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

class TestReminderEndToEnd : public QObject
{
    Q_OBJECT

private:
    // Each call gives the same shared session connection, so what one call registers another can
    // unregister.
    QDBusConnection bus() { return QDBusConnection::sessionBus(); }
    // brelvik --remind in the log's folder at the faked moment when.
    void startReminder(QProcess& reminder, const QString& when = kMorning);
    // True only for an end by itself with exit code 0; a crash, another code or a process still
    // running after kWaitMs gives false.
    bool finishes(QProcess& reminder);
    QString logPath() const { return m_dir->filePath(QStringLiteral("log/brelvik.csv")); }

    // Made anew for each test function, so no log, setting or unit file passes from one test to
    // the next.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeNotifications> m_service;

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void notifiesWhenTodayHasNoRecord();
    void saysNothingWhenTodayIsRecorded();
    void withdrawsWhenTodaysRecordAppears_data();
    void withdrawsWhenTodaysRecordAppears();
    void actionStartsTheProgram();
    void actionBringsARunningWindowForward();
    void twoStartsShowOneNotification();
    void endsAtTheEndOfTheDay();
    void stoppedItWithdraws();
    void withoutAServiceTellsAndEnds();
    void withoutALogTellsAndCreatesNothing();
    void catchUpOfAnEarlierDayIsDropped();
};

// A failure here keeps QtTest from running any of the test functions, which could not work without
// a bus or a faked clock.
void TestReminderEndToEnd::initTestCase()
{
    QVERIFY2(bus().isConnected(), "run under dbus-run-session: no session bus");
    QVERIFY2(QFileInfo::exists(QStringLiteral(BRELVIK_LIBFAKETIME)), "libfaketime is missing (Debian: faketime)");
}

// Leaves each test with a log that lacks today's record and a notification service already on the
// bus. Tests that need another state change it before they start the reminder.
void TestReminderEndToEnd::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    for (const char* folder : {"log", "home", "config", "share", "runtime"})
        QVERIFY(QDir(m_dir->path()).mkpath(QString::fromLatin1(folder)));
    // The XDG base directory rules ask for a runtime folder that only its owner can enter, mode
    // 0700.
    QFile::setPermissions(m_dir->filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeBytes(logPath(), kYesterday);
    m_service = std::make_unique<FakeNotifications>();
    QVERIFY(m_service->offer(bus()));
}

void TestReminderEndToEnd::cleanup()
{
    // There is no service object yet when init() stopped at one of its earlier checks.
    if (m_service)
        m_service->withdraw(bus());
    m_service.reset();
    m_dir.reset();
}

// Gives the child private folders and a faked clock, but this test's own session bus, since the
// bus address is inherited with the rest of the environment.
void TestReminderEndToEnd::startReminder(QProcess& reminder, const QString& when)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_dir->filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir->filePath(QStringLiteral("share")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir->filePath(QStringLiteral("runtime")));
    // A library already preloaded, by a sanitizer for example, stays in the list behind
    // libfaketime, separated by a space.
    const QString preload = env.value(QStringLiteral("LD_PRELOAD"));
    env.insert(QStringLiteral("LD_PRELOAD"),
               QStringLiteral(BRELVIK_LIBFAKETIME) + (preload.isEmpty() ? QString() : u' ' + preload));
    // The @ makes the faked clock start at this moment and run on. Without it the time would stand
    // still, and endsAtTheEndOfTheDay() would not reach midnight.
    env.insert(QStringLiteral("FAKETIME"), u'@' + when);
    // The monotonic clock stays real, so that timeouts measured by it are not moved by the faked
    // date.
    env.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
    // File times are reported as they are on disk instead of being shifted along with the clock.
    env.insert(QStringLiteral("NO_FAKE_STAT"), QStringLiteral("1"));
    reminder.setProcessEnvironment(env);
    // The log is found through the working directory: the command line holds no path to it.
    reminder.setWorkingDirectory(m_dir->filePath(QStringLiteral("log")));
    reminder.start(QStringLiteral(BRELVIK_PROGRAM), {QStringLiteral("--remind")});
    QVERIFY(reminder.waitForStarted());
}

// Waits with the event loop running, so that this test answers the reminder's calls.
bool TestReminderEndToEnd::finishes(QProcess& reminder)
{
    QDeadlineTimer deadline(kWaitMs);
    // QProcess learns of the child's end through the event loop, which qWait runs in steps of 20
    // ms. The same loop delivers the reminder's D-Bus calls to the fake service.
    while (reminder.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(20);
    // The state is asked first because exit status and code mean something only once the process
    // has ended. A process killed by a signal fails at NormalExit.
    return reminder.state() == QProcess::NotRunning && reminder.exitStatus() == QProcess::NormalExit
        && reminder.exitCode() == 0;
}

// Follows one notification from start to dismissal, with the log holding only yesterday's record.
void TestReminderEndToEnd::notifiesWhenTodayHasNoRecord()
{
    QProcess reminder;
    startReminder(reminder);
    // Waits with the event loop running; a plain blocking wait would leave the reminder's call
    // unanswered.
    QTRY_COMPARE_WITH_TIMEOUT(m_service->shown.size(), 1, kWaitMs);
    const FakeNotifications::Shown& shown = m_service->shown.first();
    QCOMPARE(shown.appName, QStringLiteral("brelvik"));
    QCOMPARE(shown.summary, QStringLiteral("今日の体重をまだ記録していません"));
    QCOMPARE(shown.body, QStringLiteral("前回：2027/01/02　64.0 kg"));
    // Actions travel as a flat list of pairs: the key that comes back on a click, then the text
    // the user sees.
    QCOMPARE(shown.actions, (QStringList{QStringLiteral("record"), QStringLiteral("記録する")}));
    QCOMPARE(shown.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("brelvik"));
    // In the notification protocol 0 means that it does not expire by itself.
    QCOMPARE(shown.expireTimeout, 0);
    // It stays while the notification is shown, and ends once it is dismissed.
    QTest::qWait(300);
    // The process has to live as long as its notification, since it is the one that receives the
    // click.
    QCOMPARE(reminder.state(), QProcess::Running);
    m_service->dismiss(1);
    QVERIFY(finishes(reminder));
    QCOMPARE(m_service->shown.size(), 1);
    // A notification the user has dismissed is already gone, so the reminder must not ask to close
    // it again.
    QCOMPARE(m_service->closeCalls, QList<uint>());
    // The size is still that of the one line written by init(): reminding adds nothing to the log.
    QCOMPARE(QFile(logPath()).size(), qint64(kYesterday.size()));
}

void TestReminderEndToEnd::saysNothingWhenTodayIsRecorded()
{
    // Replaces the log from init() before the start, so the reminder finds today's record at its
    // first look.
    writeBytes(logPath(), kYesterday + kToday);
    QProcess reminder;
    startReminder(reminder);
    QVERIFY(finishes(reminder));
    QCOMPARE(m_service->shown.size(), 0);
    // Today being recorded is the ordinary case, so nothing is written to standard error either.
    QCOMPARE(reminder.readAllStandardError(), QByteArray());
}

void TestReminderEndToEnd::withdrawsWhenTodaysRecordAppears_data()
{
    QTest::addColumn<bool>("replaced");
    // An Add here writes a new log and renames it over the old; an editor or
    // a sync engine may append in place.
    QTest::newRow("replaced by a rename") << true;
    QTest::newRow("appended in place") << false;
}

// After a rename another file stands under the log's name, while an append changes the same file.
// The reminder has to notice both, as a watch tied to the old file alone would miss the first.
void TestReminderEndToEnd::withdrawsWhenTodaysRecordAppears()
{
    QFETCH(bool, replaced);
    QProcess reminder;
    startReminder(reminder);
    QTRY_COMPARE_WITH_TIMEOUT(m_service->shown.size(), 1, kWaitMs);
    if (replaced) {
        // In the log's own folder, so that the rename stays within one file system and swaps the
        // file in one step.
        const QString next = logPath() + QStringLiteral(".new");
        writeBytes(next, kYesterday + kToday);
        // std::rename replaces an existing target, where QFile::rename would refuse to.
        QVERIFY(std::rename(next.toLocal8Bit().constData(), logPath().toLocal8Bit().constData()) == 0);
    } else {
        writeBytes(logPath(), kToday, QIODevice::Append);
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_service->closeCalls, QList<uint>{1}, kWaitMs);
    QVERIFY(finishes(reminder));
}

// With no window on the bus, taking the action must start the program with --record in the log's
// folder, and the reminder must end without waiting for it.
void TestReminderEndToEnd::actionStartsTheProgram()
{
    QProcess reminder;
    startReminder(reminder);
    QTRY_COMPARE_WITH_TIMEOUT(m_service->shown.size(), 1, kWaitMs);
    m_service->invoke(1, QStringLiteral("record"));
    QVERIFY(finishes(reminder));
    // The reminder closes its notification itself after the action.
    QCOMPARE(m_service->closeCalls, QList<uint>{1});
    // The program offers its window on the bus once it is up.
    QDBusConnectionInterface* names = bus().interface();
    QTRY_VERIFY_WITH_TIMEOUT(names->isServiceRegistered(kWindowService), kWaitMs);
    // The bus knows which process owns the name, which leads to the started program though it is
    // no child of this test.
    const uint pid = names->servicePid(kWindowService);
    QVERIFY(pid > 0);
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
    QVERIFY(commandLine.open(QIODevice::ReadOnly));
    // Arguments in /proc are each ended by a NUL, so a path and --record split into three parts,
    // the last one empty. value() gives an empty word where one is missing, and the comparison
    // then fails cleanly.
    const QList<QByteArray> words = commandLine.readAll().split('\0');
    // Canonical paths compare the files themselves, whatever links or relative parts the command
    // line used.
    QCOMPARE(QFileInfo(QString::fromLocal8Bit(words.value(0))).canonicalFilePath(),
             QFileInfo(QStringLiteral(BRELVIK_PROGRAM)).canonicalFilePath());
    QCOMPARE(words.value(1), QByteArray("--record"));
    // The log's folder must be passed on as working directory, or the program would record into
    // another log.
    QCOMPARE(QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid)).canonicalFilePath(),
             QFileInfo(logPath()).canonicalPath());
    ::kill(pid_t(pid), SIGTERM);
    // Waits until the name is free again, because the next test registers the same name for its
    // own window.
    QTRY_VERIFY_WITH_TIMEOUT(!names->isServiceRegistered(kWindowService), kWaitMs);
}

// With the window's name taken, the action must go to that window as a Record call.
void TestReminderEndToEnd::actionBringsARunningWindowForward()
{
    FakeWindow window;
    // The object comes before the name: whoever sees the name on the bus can then already call the
    // window.
    QVERIFY(bus().registerObject(QStringLiteral("/org/example/brelvik/Window"), &window,
                                 QDBusConnection::ExportAllSlots));
    QVERIFY(bus().registerService(kWindowService));
    QProcess reminder;
    startReminder(reminder);
    QTRY_COMPARE_WITH_TIMEOUT(m_service->shown.size(), 1, kWaitMs);
    m_service->invoke(1, QStringLiteral("record"));
    // Kept rather than verified at once: a failing QVERIFY returns from the function and would
    // leave the name registered for later tests.
    const bool finished = finishes(reminder);
    bus().unregisterService(kWindowService);
    bus().unregisterObject(QStringLiteral("/org/example/brelvik/Window"));
    QVERIFY(finished);
    QCOMPARE(window.records, 1);
    QCOMPARE(m_service->closeCalls, QList<uint>{1});
}

// Either process may be the first to show its notification, so the test finds out which one ended
// instead of expecting an order.
void TestReminderEndToEnd::twoStartsShowOneNotification()
{
    QProcess first;
    QProcess second;
    startReminder(first);
    startReminder(second);
    QTRY_COMPARE_WITH_TIMEOUT(m_service->shown.size(), 1, kWaitMs);
    // The one that did not show anything ends on its own.
    QTRY_VERIFY_WITH_TIMEOUT(first.state() == QProcess::NotRunning || second.state() == QProcess::NotRunning,
                             kWaitMs);
    QProcess& ended = first.state() == QProcess::NotRunning ? first : second;
    // Compares addresses, not contents: the process that is not the ended one is taken as the one
    // showing.
    QProcess& showing = &ended == &first ? second : first;
    QCOMPARE(ended.exitCode(), 0);
    QVERIFY2(ended.readAllStandardError().contains("already shown"), "the second start says why it shows nothing");
    // Leaves time for a late second notification before the count is checked again.
    QTest::qWait(300);
    QCOMPARE(m_service->shown.size(), 1);
    m_service->dismiss(1);
    QVERIFY(finishes(showing));
}

// Starts two seconds before midnight on the running faked clock. The notification asks about
// "today", so it must be withdrawn when the day changes, without any action by the user.
void TestReminderEndToEnd::endsAtTheEndOfTheDay()
{
    QProcess reminder;
    startReminder(reminder, QStringLiteral("2027-01-03 23:59:58"));
    QTRY_COMPARE_WITH_TIMEOUT(m_service->shown.size(), 1, kWaitMs);
    QVERIFY(finishes(reminder));
    QCOMPARE(m_service->closeCalls, QList<uint>{1});
}

void TestReminderEndToEnd::stoppedItWithdraws()
{
    // As systemctl --user stop does, when the reminder is turned off while shown.
    QProcess reminder;
    startReminder(reminder);
    QTRY_COMPARE_WITH_TIMEOUT(m_service->shown.size(), 1, kWaitMs);
    // Sends SIGTERM. finishes() asks for a normal exit with code 0, so the reminder has to handle
    // the signal and close its notification rather than die from it.
    reminder.terminate();
    QTRY_COMPARE_WITH_TIMEOUT(m_service->closeCalls, QList<uint>{1}, kWaitMs);
    QVERIFY(finishes(reminder));
}

void TestReminderEndToEnd::withoutAServiceTellsAndEnds()
{
    // Takes away the service that init() offered, before the reminder looks for it.
    m_service->withdraw(bus());
    QProcess reminder;
    startReminder(reminder);
    QVERIFY(finishes(reminder));
    const QByteArray told = reminder.readAllStandardError();
    // Exactly one line, and still exit code 0, as finishes() requires: a desktop without
    // notifications is told of but is not a failed run.
    QVERIFY2(told.startsWith("brelvik --remind: no notification service: ") && told.count('\n') == 1,
             told.constData());
}

void TestReminderEndToEnd::withoutALogTellsAndCreatesNothing()
{
    QVERIFY(QFile::remove(logPath()));
    QProcess reminder;
    startReminder(reminder);
    QVERIFY(finishes(reminder));
    const QByteArray told = reminder.readAllStandardError();
    QVERIFY2(told.startsWith("brelvik --remind: no reminder: ") && told.contains("brelvik.csv"), told.constData());
    // Hidden entries are listed too, so a lock or temporary file left in the log's folder would
    // also be found.
    QCOMPARE(QDir(QFileInfo(logPath()).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    QCOMPARE(m_service->shown.size(), 0);
}

void TestReminderEndToEnd::catchUpOfAnEarlierDayIsDropped()
{
    // The timer at 07:30 on Saturdays (2027-01-02), caught up on Sunday morning.
    const QString units = m_dir->filePath(QStringLiteral("config/systemd/user"));
    // The folder lies under the XDG_CONFIG_HOME that startReminder() sets, which is where the
    // reminder reads its timer from.
    QVERIFY(QDir().mkpath(units));
    writeBytes(units + QStringLiteral("/brelvik-remind.timer"), "[Timer]\nOnCalendar=Sat *-*-* 07:30:00\nPersistent=true\n");
    QProcess reminder;
    startReminder(reminder);
    QVERIFY(finishes(reminder));
    // 2027-01-03 is a Sunday and the timer names only Saturday, so no time of today's has come
    // even though today has no record.
    QVERIFY(reminder.readAllStandardError().contains("has not come"));
    QCOMPARE(m_service->shown.size(), 0);
}

QTEST_GUILESS_MAIN(TestReminderEndToEnd)
#include "tst_reminde2e.moc"
