#pragma once

#include <optional>

class QString;
class QWidget;

// The goal weight the user sets in the history window. It is the user's
// setting, not part of the log: it is kept in the user's settings
// (UserSettings), so the log stays exactly what the Windows program reads
// and writes. Settings that cannot be used are told once in owner's window,
// which goes on with the goal it has. Beside the goal is kept where the trend
// stood when it was set: the side it is approached from, which tells when it
// has been passed.
class GoalWeight
{
public:
    static constexpr double kMaxKg = 500;

    // None when no goal is set, what is stored is not a weight, or the
    // settings cannot be read.
    static std::optional<double> load(QWidget* owner = nullptr);
    // Where the trend stood when the goal was set; none when it is not known
    // (no records then, or a goal kept before this was).
    static std::optional<double> loadFrom(QWidget* owner = nullptr);
    // False when the goal could not be kept, also when the settings lead to
    // the log at logPath (never written over). fromKg: the trend as the goal is set.
    static bool store(std::optional<double> kg, const QString& logPath, QWidget* owner = nullptr,
                      std::optional<double> fromKg = std::nullopt);
};
