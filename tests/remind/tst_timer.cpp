// The timer set-up through its seam (systemctl --user answered here) and the
// dialog behind 「毎日のお知らせ…」: the units written with the chosen time and
// days, removed when the reminder is turned off, nothing where there is no
// user instance of systemd.
#include "MessageBox.h"
#include "ReminderDialog.h"
#include "ReminderTimer.h"
#include "SystemctlUser.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

namespace {

// Only written into the service unit and never started here, so it need not exist.
const QString kProgram = QStringLiteral("/usr/libexec/brelvik/brelvik");

// An unreadable file gives a text that no unit contains, so the checks fail with a visible cause
// instead of an empty value.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// systemctl --user as a running user instance answers it.
SystemctlUser::Result runningManager(const QStringList& arguments)
{
    // The first question put to systemctl, whether there is a user instance at all; the other
    // commands simply succeed without output.
    if (arguments == QStringList{QStringLiteral("is-system-running")})
        return {0, QStringLiteral("running")};
    return {0, {}};
}

} // namespace

class TestTimer : public QObject
{
    Q_OBJECT

private:
    // The folder is asked for at each call, because every test has its own XDG_CONFIG_HOME.
    QString unit(const QString& name) const { return QDir(ReminderTimer::unitFolder()).filePath(name); }
    QStringList unitFiles() const
    {
        // Only files directly in the unit folder; a folder left there, such as
        // timers.target.wants, is not counted.
        return QDir(ReminderTimer::unitFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    // While it lives, systemctl commands are recorded and answered here, so the tests change
    // nothing in the real user instance.
    std::unique_ptr<SystemctlUser::Answers> m_systemctl;
    std::unique_ptr<MessageBox::Recorder> m_boxes;

private slots:
    void init();
    void cleanup();

    void enablingWritesBothUnits_data();
    void enablingWritesBothUnits();
    void awkwardPathsAreQuoted();
    void disablingRemovesEverything();
    void failedEnableLeavesNothing();
    void noUserManagerSetsNothingUp();
    void runtimePlaceEnablesThereOnly();

    void dialogOpensOffWithDefaults();
    void dialogOpensOnWhatTheTimerHolds();
    void dialogRefusesNoDays();
    void dialogTurnsOnAndOff();
    void dialogWithoutUserManager();
};

// The config folder is named but not created, which lets tests prove by its absence that nothing
// was written.
void TestTimer::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Must be set before anything asks for the unit folder, or the units would land in the real
    // user's configuration.
    qputenv("XDG_CONFIG_HOME", m_dir->filePath(QStringLiteral("config")).toLocal8Bit());
    m_systemctl = std::make_unique<SystemctlUser::Answers>();
    m_systemctl->answer = runningManager;
    m_boxes = std::make_unique<MessageBox::Recorder>();
}

void TestTimer::cleanup()
{
    m_boxes.reset();
    m_systemctl.reset();
    qunsetenv("XDG_CONFIG_HOME");
    m_dir.reset();
}

void TestTimer::enablingWritesBothUnits_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<quint8>("days");
    QTest::addColumn<QString>("onCalendar");
    QTest::newRow("07:30 every day") << QTime(7, 30) << ReminderSchedule::kEveryDay << "*-*-* 07:30:00";
    // One bit for each day from Monday on: 0x1F has the lowest five set, so Monday to Friday.
    QTest::newRow("21:05 weekdays") << QTime(21, 5) << quint8(0x1F) << "Mon..Fri *-*-* 21:05:00";
}

void TestTimer::enablingWritesBothUnits()
{
    QFETCH(QTime, time);
    QFETCH(quint8, days);
    QFETCH(QString, onCalendar);
    const QString folder = m_dir->filePath(QStringLiteral("share/brelvik"));
    // enable() returns the reason for a failure, so an empty text means success.
    QCOMPARE(ReminderTimer::enable(ReminderSchedule(time, days), kProgram, folder), QString());

    const QByteArray timer = readBytes(unit(QStringLiteral("brelvik-remind.timer")));
    // The line breaks in the searched text make sure that whole lines match, in this order, and
    // not parts of other lines.
    QVERIFY2(timer.contains("\n[Timer]\nOnCalendar=" + onCalendar.toUtf8() + "\nPersistent=true\n"), timer);
    QVERIFY(timer.contains("\n[Install]\nWantedBy=timers.target\n"));
    const QByteArray service = readBytes(unit(QStringLiteral("brelvik-remind.service")));
    QVERIFY2(service.contains("\nWorkingDirectory=" + folder.toUtf8() + '\n'), service);
    QVERIFY(service.contains("\nExecStart=/usr/libexec/brelvik/brelvik --remind\n"));
    // systemd would otherwise end every process left in the service when the reminder exits,
    // including the program that the notification's action has just started.
    QVERIFY(service.contains("\nKillMode=process\n"));
    // The service is started by the timer only: it is never enabled itself.
    QVERIFY(!service.contains("[Install]"));
    // The order matters: ask for the user instance before writing, reload so that systemd sees the
    // new files, then enable. --now also starts the timer without waiting for the next login.
    QCOMPARE(m_systemctl->calls,
             (QList<QStringList>{{"is-system-running"}, {"daemon-reload"}, {"enable", "--now", "brelvik-remind.timer"}}));
    // There is no separate setting: the schedule is read back from the timer unit itself.
    QCOMPARE(ReminderTimer::installed(), std::optional<ReminderSchedule>(ReminderSchedule(time, days)));
}

// Each character is written in the form systemd reads back as itself, and the forms differ between
// ExecStart and WorkingDirectory.
void TestTimer::awkwardPathsAreQuoted()
{
    const QString service =
        ReminderTimer::serviceText(QStringLiteral("/opt/my apps/brelvik \"2\"/brelvik"), QStringLiteral("/home/a/100% $HOME"));
    // Spaces would split the command, so the program's path is put in quotes, with the quotes
    // inside it escaped by a backslash.
    QVERIFY2(service.contains("\nExecStart=\"/opt/my apps/brelvik \\\"2\\\"/brelvik\" --remind\n"), qPrintable(service));
    // WorkingDirectory takes the rest of the line, so spaces need no quotes. % starts a specifier
    // and is doubled; $ has no meaning here and stays single.
    QVERIFY2(service.contains("\nWorkingDirectory=/home/a/100%% $HOME\n"), qPrintable(service));
    // In ExecStart systemd replaces variables, so a plain $ has to be written as $$.
    QVERIFY(ReminderTimer::serviceText(QStringLiteral("/a/$x"), QStringLiteral("/"))
                .contains(QStringLiteral("\nExecStart=/a/$$x --remind\n")));
    // A line break would start a line of its own in the unit: refused.
    QVERIFY(!ReminderTimer::enable(ReminderSchedule::defaults(), QStringLiteral("/a\n[Service]"), QStringLiteral("/")).isEmpty());
    // The refusal comes before any file is written, so no half of the pair is left behind.
    QCOMPARE(unitFiles(), QStringList());
}

void TestTimer::disablingRemovesEverything()
{
    QCOMPARE(ReminderTimer::enable(ReminderSchedule::defaults(), kProgram, QStringLiteral("/")), QString());
    // The link that enabling makes, as systemctl would leave it.
    QVERIFY(QDir().mkpath(unit(QStringLiteral("timers.target.wants"))));
    // Made by hand because the answered systemctl only records the command and creates no link.
    QVERIFY(QFile::link(unit(QStringLiteral("brelvik-remind.timer")),
                        unit(QStringLiteral("timers.target.wants/brelvik-remind.timer"))));
    // Forgets the calls made by enable(), so the list below holds those of disable() alone.
    m_systemctl->calls.clear();
    QCOMPARE(ReminderTimer::disable(), QString());
    QCOMPARE(unitFiles(), QStringList());
    // The timer is disabled while its unit still exists, then a reminder on show is stopped.
    // Cleaning the state removes the stored time of the last run, which Persistent would otherwise
    // use to catch up if the timer is set again. The reload comes last, once the files are gone.
    QCOMPARE(m_systemctl->calls,
             (QList<QStringList>{{"is-system-running"},
                                 {"disable", "--now", "brelvik-remind.timer"},
                                 {"stop", "brelvik-remind.service"},
                                 {"clean", "--what=state", "brelvik-remind.timer"},
                                 {"daemon-reload"}}));
    QCOMPARE(ReminderTimer::installed(), std::nullopt);
    // Nothing set up, nothing to do.
    m_systemctl->calls.clear();
    QCOMPARE(ReminderTimer::disable(), QString());
    // Without units not even the question for the user instance is asked.
    QCOMPARE(m_systemctl->calls, QList<QStringList>());
}

// enable() has already written its units when systemctl refuses, so it has to take them back.
void TestTimer::failedEnableLeavesNothing()
{
    m_systemctl->answer = [](const QStringList& arguments) -> SystemctlUser::Result {
        // Only the enable command fails; the question before it and the reloads around it are
        // answered as usual.
        if (arguments.first() == QLatin1String("enable"))
            return {1, QStringLiteral("Failed to enable unit: Access denied")};
        return runningManager(arguments);
    };
    const QString why = ReminderTimer::enable(ReminderSchedule::defaults(), kProgram, QStringLiteral("/"));
    // The message names the command that failed and repeats systemctl's own text, so the cause can
    // be looked up.
    QCOMPARE(why, QStringLiteral("お知らせを設定できませんでした（systemctl --user enable --now brelvik-remind.timer: "
                                 "Failed to enable unit: Access denied）。"));
    QCOMPARE(unitFiles(), QStringList());
    // A last reload makes systemd forget the units that were removed again.
    QCOMPARE(m_systemctl->calls.last(), QStringList{"daemon-reload"});
}

// Here the user gets a plain sentence instead of systemctl's output, and not even the unit folder
// is created.
void TestTimer::noUserManagerSetsNothingUp()
{
    m_systemctl->answer = [](const QStringList&) -> SystemctlUser::Result {
        return {1, QStringLiteral("offline\nFailed to connect to bus: No medium found")};
    };
    QCOMPARE(ReminderTimer::enable(ReminderSchedule::defaults(), kProgram, QStringLiteral("/")),
             QStringLiteral("この環境では systemd のユーザーインスタンスが動いていないため、お知らせを設定できません。"));
    QVERIFY(!QFileInfo::exists(ReminderTimer::unitFolder()));
}

// As long as a RuntimePlace lives, units go to its folder and systemctl is called with --runtime,
// whose links do not outlast a restart.
void TestTimer::runtimePlaceEnablesThereOnly()
{
    const QString folder = m_dir->filePath(QStringLiteral("runtime/systemd/user"));
    {
        // The braces end its life before the last check. enable() and disable() both have to run
        // inside them to work on the same folder.
        ReminderTimer::RuntimePlace place(folder);
        QCOMPARE(ReminderTimer::enable(ReminderSchedule::defaults(), kProgram, QStringLiteral("/")), QString());
        QVERIFY(QFile::exists(folder + QStringLiteral("/brelvik-remind.timer")));
        QCOMPARE(m_systemctl->calls.last(), (QStringList{"enable", "--runtime", "--now", "brelvik-remind.timer"}));
        QCOMPARE(ReminderTimer::disable(), QString());
        QVERIFY(m_systemctl->calls.contains(QStringList{"disable", "--runtime", "--now", "brelvik-remind.timer"}));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
    }
    // The user's own unit folder was never touched.
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("config"))));
}

void TestTimer::dialogOpensOffWithDefaults()
{
    ReminderDialog dialog(kProgram, QStringLiteral("/"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("毎日のお知らせ"));
    QVERIFY(!dialog.isOn());
    QCOMPARE(dialog.schedule(), ReminderSchedule::defaults());
    // Time and days can be changed only while the reminder is switched on in the dialog.
    QVERIFY(!dialog.timeEdit()->isEnabled());
    // isHidden() asks about the label's own state. isVisible() would be false in any case, as the
    // dialog itself has not been shown.
    QVERIFY(dialog.unavailableLabel()->isHidden());
    dialog.onBox()->setChecked(true);
    QVERIFY(dialog.timeEdit()->isEnabled() && dialog.dayBox(Qt::Sunday)->isEnabled());
}

void TestTimer::dialogOpensOnWhatTheTimerHolds()
{
    // 0x60 = 0x20 + 0x40, the bits for Saturday and Sunday.
    QCOMPARE(ReminderTimer::enable(ReminderSchedule(QTime(6, 45), 0x60), kProgram, QStringLiteral("/")), QString());
    ReminderDialog dialog(kProgram, QStringLiteral("/"));
    QVERIFY(dialog.isOn());
    QCOMPARE(dialog.timeEdit()->time(), QTime(6, 45));
    QVERIFY(dialog.dayBox(Qt::Saturday)->isChecked() && dialog.dayBox(Qt::Sunday)->isChecked());
    QVERIFY(!dialog.dayBox(Qt::Monday)->isChecked());
}

void TestTimer::dialogRefusesNoDays()
{
    ReminderDialog dialog(kProgram, QStringLiteral("/"));
    // Shown for real, so that isVisible() can tell afterwards whether the dialog stayed open.
    dialog.show();
    dialog.onBox()->setChecked(true);
    // Qt counts the days from Monday, 1, to Sunday, 7, so the loop reaches every box.
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        dialog.dayBox(Qt::DayOfWeek(day))->setChecked(false);
    // Called directly, as the confirming button would do; the check of the schedule must sit in
    // here.
    dialog.accept();
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown.first().text, QStringLiteral("曜日を1つ以上選んでください。"));
    QCOMPARE(m_boxes->shown.first().icon, MessageBox::Icon::Error);
    // The dialog stays open, with what was chosen, and nothing is written.
    QVERIFY(dialog.isVisible());
    // The result is still its initial 0, so the dialog did not go on to QDialog's own accept.
    QCOMPARE(dialog.result(), 0);
    QVERIFY(!QFileInfo::exists(ReminderTimer::unitFolder()));
}

// Two dialogs one after the other: the second knows of the first one's choice only through the
// units on disk.
void TestTimer::dialogTurnsOnAndOff()
{
    {
        ReminderDialog dialog(kProgram, QStringLiteral("/srv/log folder"));
        dialog.onBox()->setChecked(true);
        dialog.timeEdit()->setTime(QTime(20, 15));
        dialog.dayBox(Qt::Wednesday)->setChecked(false);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    // All seven days are 0x7F; without Wednesday's bit, 0x04, that leaves 0x7B.
    QCOMPARE(ReminderTimer::installed(), std::optional<ReminderSchedule>(ReminderSchedule(QTime(20, 15), 0x7B)));
    // Monday and Tuesday are too few for a range and are listed, while the four days from Thursday
    // are joined.
    QVERIFY(readBytes(unit(QStringLiteral("brelvik-remind.timer"))).contains("OnCalendar=Mon,Tue,Thu..Sun *-*-* 20:15:00\n"));
    QVERIFY(readBytes(unit(QStringLiteral("brelvik-remind.service"))).contains("WorkingDirectory=/srv/log folder\n"));
    {
        ReminderDialog dialog(kProgram, QStringLiteral("/srv/log folder"));
        QVERIFY(dialog.isOn());
        dialog.onBox()->setChecked(false);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    QCOMPARE(unitFiles(), QStringList());
    // Turning the reminder on and off succeeds without a message.
    QCOMPARE(m_boxes->shown.size(), 0);
}

void TestTimer::dialogWithoutUserManager()
{
    // An exit code of -1, as when systemctl cannot be run at all, is treated like a missing user
    // instance.
    m_systemctl->answer = [](const QStringList&) -> SystemctlUser::Result { return {-1, QStringLiteral("No such file")}; };
    ReminderDialog dialog(kProgram, QStringLiteral("/"));
    QVERIFY(!dialog.unavailableLabel()->isHidden());
    QCOMPARE(dialog.unavailableLabel()->text(),
             QStringLiteral("この環境では systemd のユーザーインスタンスが動いていないため、お知らせを設定できません。"));
    // The reminder cannot be switched on here, and the label gives the reason beside it.
    QVERIFY(!dialog.onBox()->isEnabled());
    // With the box off there is nothing to set up, so the dialog closes as usual, without an error
    // or a written file.
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!QFileInfo::exists(ReminderTimer::unitFolder()));
}

// Widgets need a QApplication, so the main function with a GUI is used here.
QTEST_MAIN(TestTimer)
#include "tst_timer.moc"
