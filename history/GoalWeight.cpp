/*
 * Keeps one number in the user's settings, with a missing key standing for no goal, and checks it
 * on reading, not on writing.
 */
#include "GoalWeight.h"

#include "UserSettings.h"

#include <cmath>
#include <memory>

namespace {

const QString kKey = QStringLiteral("history/goalKg");

} // namespace

std::optional<double> GoalWeight::load(QWidget* owner)
{
    const std::unique_ptr<QSettings> settings = UserSettings::open(owner);
    if (!settings)
        return std::nullopt;
    bool ok = false;
    const double kg = settings->value(kKey).toDouble(&ok);
    // NaN compares false with both bounds, so it needs a test of its own; 500 still passes.
    if (!ok || !std::isfinite(kg) || kg <= 0 || kg > kMaxKg)
        return std::nullopt;
    return kg;
}

bool GoalWeight::store(std::optional<double> kg, QWidget* owner)
{
    const std::unique_ptr<QSettings> settings = UserSettings::open(owner);
    if (!settings)
        return false;
    if (kg)
        settings->setValue(kKey, *kg);
    else
        settings->remove(kKey);
    return UserSettings::sync(*settings, owner);
}
