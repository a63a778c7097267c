#include "RemindCommand.h"

#include "Clock.h"
#include "DesktopNotifications.h"
#include "Reminder.h"
#include "ReminderTimer.h"
#include "RunningProgram.h"
#include "WeightLogFile.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDir>
#include <QProcess>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

const char* const RemindCommand::kBusName = "org.example.brelvik.Reminder";

namespace {

void tell(const QString& line)
{
    std::fputs(("brelvik --remind: " + line + u'\n').toLocal8Bit().constData(), stderr);
}

// 「記録する」: the window that is open comes forward; else the program
// starts in this folder, the log's, with the focus in the weight field.
void record(const QDBusConnection& bus)
{
    if (RunningProgram::askToRecord(bus))
        return;
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), {QStringLiteral("--record")},
                                 QDir::currentPath()))
        tell(QStringLiteral("the program could not be started"));
}

// SIGTERM (systemctl stop, as turning the reminder off does, or the end of
// the session) and SIGINT reach the event loop through a pipe, so that the
// notification is withdrawn rather than left behind with nobody to answer it.
int stopPipe[2] = {-1, -1};

void onStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(stopPipe[1], &byte, 1);
}

void withdrawOnStopSignals(Reminder& reminder)
{
    if (::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(stopPipe[0], QSocketNotifier::Read, &reminder);
    QObject::connect(notifier, &QSocketNotifier::activated, &reminder, &Reminder::withdraw);
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

int RemindCommand::run(int& argc, char** argv)
{
    // The log is read first and alone: a day already recorded costs no more
    // than that, neither the bus nor Qt's event loop. Before it, the timer's
    // schedule: a start that catches up a time missed on an earlier day (the
    // computer was off then, and is started this morning) is not today's.
    if (const auto schedule = ReminderTimer::installed(); schedule && !schedule->dueAt(Clock::now())) {
        tell(QStringLiteral("today's time (%1) has not come, or today is not one of its days")
                 .arg(schedule->time().toString(QStringLiteral("HH:mm"))));
        return 0;
    }
    std::optional<LastRecord> last;
    QString why;
    if (!Reminder::todayMissing(WeightLogFile::fileName(), Clock::now().date(), last, why)) {
        if (!why.isEmpty())
            tell(QStringLiteral("no reminder: ") + why);
        return 0;
    }

    QCoreApplication app(argc, argv);
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        tell(QStringLiteral("no session bus: ") + bus.lastError().message());
        return 0;
    }
    if (!QDBusConnection(bus).registerService(QString::fromLatin1(kBusName))) {
        tell(QStringLiteral("a reminder is already shown"));
        return 0;
    }
    Reminder reminder(WeightLogFile::fileName(), last, [&bus] { record(bus); });
    DesktopNotifications notifications(bus);
    if (!reminder.show(notifications, why)) {
        tell(QStringLiteral("no notification service: ") + why);
        return 0;
    }
    QObject::connect(&reminder, &Reminder::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    withdrawOnStopSignals(reminder);
    app.exec();
    return 0;
}
