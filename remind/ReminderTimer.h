#pragma once

#include "ReminderSchedule.h"
#include "ScopedHook.h"

#include <QString>

#include <optional>

// The two systemd user units that make the daily reminder: a timer at the
// chosen time and days (Persistent, so that a time missed while the
// computer was off or asleep comes once when it is back) and the service it
// starts, brelvik --remind in the log's folder. Written in the user's unit
// folder and enabled through systemctl --user; nothing else is set up, and
// turning the reminder off removes both.
class ReminderTimer
{
public:
    static const QString kTimerUnit;
    static const QString kServiceUnit;

    // ${XDG_CONFIG_HOME:-~/.config}/systemd/user, where a user's own units go.
    static QString unitFolder();
    // Whether a systemd user instance answers.
    static bool userManagerRuns();
    // The schedule of the installed timer; none when there is none (or it
    // holds a time this program did not write).
    static std::optional<ReminderSchedule> installed();

    // The units' texts: the service runs program --remind in folder.
    static QString timerText(const ReminderSchedule& schedule);
    static QString serviceText(const QString& program, const QString& folder);

    // Writes and enables both units, or puts in the new schedule when they
    // are there. Returns why not (the units are then gone), empty once done.
    static QString enable(const ReminderSchedule& schedule, const QString& program, const QString& folder);
    // Stops and removes both units and the timer's record of its last run.
    // Returns why not, empty once done or when there was nothing.
    static QString disable();

    // While a RuntimePlace lives, the units go into folder, a runtime unit
    // folder of the user manager ($XDG_RUNTIME_DIR/systemd/user), and are
    // enabled there only (--runtime): for a test against a real manager that
    // must leave the user's own folder alone.
    class RuntimePlace : public ScopedHook<RuntimePlace>
    {
    public:
        explicit RuntimePlace(QString unitFolder) : folder(std::move(unitFolder)) {}
        QString folder;
    };
};
