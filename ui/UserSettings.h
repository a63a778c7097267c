#pragma once

#include <QSettings>
#include <QWidget>

#include <memory>

// The user's own settings (the goal weight, how the history window was left),
// kept apart from the log. Opening or keeping them can fail; each failure is
// told once to owner and the window goes on without them.
class UserSettings
{
public:
    // Null when the settings cannot be used.
    static std::unique_ptr<QSettings> open(QWidget* owner);
    // Writes what was changed; false when it could not be kept.
    static bool sync(QSettings& settings, QWidget* owner);
};
