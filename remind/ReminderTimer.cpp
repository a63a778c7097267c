/*
 * Installs, reads back and removes the two user units behind the reminder. enable() checks its
 * input, writes the service and then the timer, and has systemctl reload and enable them; a step
 * that fails takes both files away again. disable() goes the other way, stopping the units through
 * systemctl before their files are deleted. The schedule is not cached: installed() parses the
 * timer file at each call. An active RuntimePlace changes both the folder and the systemctl
 * arguments, so it has to live across all the calls that belong together.
 */
#include "ReminderTimer.h"

#include "ReminderTexts.h"
#include "SystemctlUser.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

const QString ReminderTimer::kTimerUnit = QStringLiteral("brelvik-remind.timer");
const QString ReminderTimer::kServiceUnit = QStringLiteral("brelvik-remind.service");

namespace {

const QString kOnCalendar = QStringLiteral("OnCalendar=");

// The states of a user manager that takes units (is-system-running).
const QStringList kRunningStates = {QStringLiteral("initializing"), QStringLiteral("starting"),
                                    QStringLiteral("running"), QStringLiteral("degraded"),
                                    QStringLiteral("maintenance")};

// systemd expands % (specifiers) in every value, and $ in a command line.
QString unitValue(QString text)
{
    return text.replace(u'%', QStringLiteral("%%"));
}

// One word of ExecStart, quoted as systemd unquotes it.
QString commandWord(const QString& word)
{
    // The doubling of % and $ is needed whether or not the word is quoted, so it comes before the
    // early return: a$b becomes a$$b and stays bare.
    QString quoted = unitValue(word);
    quoted.replace(u'$', QStringLiteral("$$"));
    if (!quoted.contains(QRegularExpression(QStringLiteral("[\\s\"'\\\\;]"))))
        return quoted;
    // Backslashes are doubled before quotes are escaped. The other way round, the backslash put
    // before a quote would be doubled too, and the quote would end the word.
    quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + quoted + u'"';
}

QString unitPath(const QString& unit)
{
    return QDir(ReminderTimer::unitFolder()).filePath(unit);
}

QString writeUnit(const QString& unit, const QString& text)
{
    // QSaveFile writes to a temporary file and renames it in commit(), so a failed write leaves a
    // unit that was already there as it was.
    QSaveFile file(unitPath(unit));
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        return QStringLiteral("%1: %2").arg(file.fileName(), file.errorString());
    return {};
}

void removeUnits()
{
    // The results are not looked at, since a file may well be absent; disable() checks afterwards
    // what is still there.
    QFile::remove(unitPath(ReminderTimer::kTimerUnit));
    QFile::remove(unitPath(ReminderTimer::kServiceUnit));
    // The link that enabling made, left when there was no manager to ask.
    QFile::remove(unitPath(QStringLiteral("timers.target.wants/") + ReminderTimer::kTimerUnit));
}

// What systemctl said when it failed, empty when it did not.
QString failure(const QStringList& arguments)
{
    const SystemctlUser::Result result = SystemctlUser::run(arguments);
    if (result.exitCode == 0)
        return {};
    const QString command = QStringLiteral("systemctl --user ") + arguments.join(u' ');
    // The command itself stands in when systemctl printed nothing, so that a failure never comes
    // back as an empty string, which callers read as success.
    return result.output.isEmpty() ? command : command + QStringLiteral(": ") + result.output;
}

// enable or disable, for the timer, where the units are.
QStringList enabling(const QString& verb)
{
    QStringList arguments{verb};
    // Enabling and disabling must agree on --runtime, or disabling would look for the link in
    // another place than the one enabling used.
    if (ReminderTimer::RuntimePlace::active())
        arguments << QStringLiteral("--runtime");
    return arguments << QStringLiteral("--now") << ReminderTimer::kTimerUnit;
}

} // namespace

QString ReminderTimer::unitFolder()
{
    if (const RuntimePlace* place = RuntimePlace::active())
        return place->folder;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/systemd/user");
}

bool ReminderTimer::userManagerRuns()
{
    const SystemctlUser::Result state = SystemctlUser::run({QStringLiteral("is-system-running")});
    // Decided by the printed word and not by the exit code, which systemctl also makes non-zero
    // for a manager that is merely degraded. The first line is enough, as other messages may
    // follow in the merged output.
    return kRunningStates.contains(state.output.section(u'\n', 0, 0).trimmed());
}

std::optional<ReminderSchedule> ReminderTimer::installed()
{
    QFile timer(unitPath(kTimerUnit));
    if (!timer.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = timer.read(64 * 1024).split('\n');
    for (const QByteArray& line : lines) {
        const QString text = QString::fromUtf8(line).trimmed();
        // The first OnCalendar line decides, even when its value cannot be parsed; later ones are
        // not tried.
        if (text.startsWith(kOnCalendar))
            return ReminderSchedule::fromOnCalendar(QStringView(text).sliced(kOnCalendar.size()));
    }
    return std::nullopt;
}

QString ReminderTimer::timerText(const ReminderSchedule& schedule)
{
    return QStringLiteral("# Written by brelvik (毎日のお知らせ); turning the reminder off there removes it.\n"
                          "[Unit]\n"
                          "Description=brelvik: the daily reminder to record today's weight\n"
                          "\n"
                          "[Timer]\n"
                          "%1%2\n"
                          "Persistent=true\n"
                          "\n"
                          "[Install]\n"
                          "WantedBy=timers.target\n")
        .arg(kOnCalendar, schedule.onCalendar());
}

// The folder is not quoted, because WorkingDirectory takes the rest of its line as one path, while
// ExecStart is split into words. Both are filled in by a single arg() call, so a %2 within the
// folder's name is not replaced by the program.
QString ReminderTimer::serviceText(const QString& program, const QString& folder)
{
    // The window that 「記録する」 starts must outlive the reminder that
    // started it: only the reminder itself is stopped with the service.
    return QStringLiteral("# Written by brelvik (毎日のお知らせ); turning the reminder off there removes it.\n"
                          "[Unit]\n"
                          "Description=brelvik: a notification when today's weight is not recorded\n"
                          "\n"
                          "[Service]\n"
                          "Type=exec\n"
                          "WorkingDirectory=%1\n"
                          "ExecStart=%2 --remind\n"
                          "KillMode=process\n")
        .arg(unitValue(folder), commandWord(program));
}

QString ReminderTimer::enable(const ReminderSchedule& schedule, const QString& program, const QString& folder)
{
    // This and the next two checks come before anything is written, so a refusal here leaves an
    // existing reminder as it is.
    if (const QString refusal = schedule.refusal(); !refusal.isEmpty())
        return refusal;
    // A line break would end the value and start a line of its own.
    if (program.contains(u'\n') || folder.contains(u'\n'))
        return QStringLiteral("%1: \\n").arg(program.contains(u'\n') ? program : folder);
    if (!userManagerRuns())
        return ReminderTexts::noUserManager();
    if (!QDir().mkpath(unitFolder()))
        return ReminderTexts::notSetUp(unitFolder());
    // From here on each step runs only while why is empty, so the first failure is the one
    // reported. The reload stands between writing and enabling because the manager has to read the
    // new files first.
    QString why = writeUnit(kServiceUnit, serviceText(program, folder));
    if (why.isEmpty())
        why = writeUnit(kTimerUnit, timerText(schedule));
    if (why.isEmpty())
        why = failure({QStringLiteral("daemon-reload")});
    if (why.isEmpty())
        why = failure(enabling(QStringLiteral("enable")));
    if (why.isEmpty())
        return {};
    // Half a set-up would run at times the user never saw confirmed.
    removeUnits();
    // Makes the manager forget the units just deleted. Its result is dropped, as the earlier
    // failure is what the user is told.
    SystemctlUser::run({QStringLiteral("daemon-reload")});
    return ReminderTexts::notSetUp(why);
}

QString ReminderTimer::disable()
{
    // One file of the two is enough to go on, so that a removal that stopped halfway can be
    // finished by calling again.
    if (!QFile::exists(unitPath(kTimerUnit)) && !QFile::exists(unitPath(kServiceUnit)))
        return {};
    QString why;
    if (userManagerRuns()) {
        why = failure(enabling(QStringLiteral("disable")));
        // Disabling with --now stops the timer but not a service it has already started, which is
        // a unit of its own.
        if (why.isEmpty())
            why = failure({QStringLiteral("stop"), kServiceUnit});
        // The timer's stamp of its last run, which Persistent keeps.
        if (why.isEmpty())
            SystemctlUser::run({QStringLiteral("clean"), QStringLiteral("--what=state"), kTimerUnit});
    }
    // The files stay when stopping failed, so the reminder still shows as installed and can be
    // turned off again later.
    if (!why.isEmpty())
        return ReminderTexts::notRemoved(why);
    removeUnits();
    if (QFile::exists(unitPath(kTimerUnit)) || QFile::exists(unitPath(kServiceUnit)))
        return ReminderTexts::notRemoved(unitFolder());
    SystemctlUser::run({QStringLiteral("daemon-reload")});
    return {};
}
