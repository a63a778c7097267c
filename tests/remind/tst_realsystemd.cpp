// The timer set-up against the real systemd user instance of the machine, in
// its runtime unit folder ($XDG_RUNTIME_DIR/systemd/user, gone at log-out)
// and enabled there only, so that the user's own unit folder stays as it
// was. Registered only where the build's configure step found a user
// instance (see tests/remind/CMakeLists.txt).
#include "ReminderTimer.h"
#include "SystemctlUser.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestRealSystemd : public QObject
{
    Q_OBJECT

private:
    static QString property(const QString& unit, const QString& name)
    {
        return SystemctlUser::run({QStringLiteral("show"), QStringLiteral("-p"), name, QStringLiteral("--value"), unit})
            .output;
    }

private slots:
    void initTestCase();
    void enableThenDisable();
};

void TestRealSystemd::initTestCase()
{
    QVERIFY2(ReminderTimer::userManagerRuns(), "no systemd user instance answers systemctl --user");
    QVERIFY2(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"), "XDG_RUNTIME_DIR is not set");
    // A reminder of the user's own would be stopped by this test.
    QVERIFY2(property(ReminderTimer::kTimerUnit, QStringLiteral("LoadState")) == QLatin1String("not-found"),
             "brelvik-remind.timer is set up for this user already; this test would turn it off");
}

void TestRealSystemd::enableThenDisable()
{
    const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/systemd/user");
    ReminderTimer::RuntimePlace place(folder);
    // A program that does nothing, in case the time comes while the test runs.
    const ReminderSchedule weekdays(QTime(7, 30), 0x1F);
    QCOMPARE(ReminderTimer::enable(weekdays, QStringLiteral("/bin/true"), QDir::tempPath()), QString());
    QCOMPARE(property(ReminderTimer::kTimerUnit, QStringLiteral("LoadState")), QStringLiteral("loaded"));
    QCOMPARE(property(ReminderTimer::kTimerUnit, QStringLiteral("ActiveState")), QStringLiteral("active"));
    QVERIFY2(property(ReminderTimer::kTimerUnit, QStringLiteral("TimersCalendar"))
                 .contains(QStringLiteral("OnCalendar=Mon..Fri *-*-* 07:30:00")),
             qPrintable(property(ReminderTimer::kTimerUnit, QStringLiteral("TimersCalendar"))));
    QCOMPARE(property(ReminderTimer::kTimerUnit, QStringLiteral("Persistent")), QStringLiteral("yes"));
    QCOMPARE(property(ReminderTimer::kServiceUnit, QStringLiteral("WorkingDirectory")), QDir::tempPath());
    QCOMPARE(ReminderTimer::installed(), std::optional<ReminderSchedule>(weekdays));

    QCOMPARE(ReminderTimer::disable(), QString());
    QCOMPARE(property(ReminderTimer::kTimerUnit, QStringLiteral("LoadState")), QStringLiteral("not-found"));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/brelvik-remind.timer")));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/brelvik-remind.service")));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/timers.target.wants/brelvik-remind.timer")));
}

QTEST_GUILESS_MAIN(TestRealSystemd)
#include "tst_realsystemd.moc"
