#pragma once

#include <optional>

// The goal weight the user sets in the history window. It is the user's
// setting, not part of the log: it is kept with QSettings in the user's
// config folder (brelvik/brelvik.conf there), so the log stays exactly what
// the original program reads and writes.
class GoalWeight
{
public:
    static constexpr double kMaxKg = 500;

    // None when no goal is set, or what is stored is not a weight.
    static std::optional<double> load();
    static void store(std::optional<double> kg);
};
