#include "GoalWeight.h"

#include "UserSettings.h"

#include <cmath>
#include <memory>

namespace {

const QString kKey = QStringLiteral("history/goalKg");
const QString kFromKey = QStringLiteral("history/goalFromKg");

// A weight kept under key, none when there is none that reads.
std::optional<double> weightAt(QWidget* owner, const QString& key)
{
    // Only read: the log need not be known yet.
    const std::unique_ptr<QSettings> settings = UserSettings::open(owner, QString());
    if (!settings)
        return std::nullopt;
    bool ok = false;
    const double kg = settings->value(key).toDouble(&ok);
    if (!ok || !std::isfinite(kg) || kg <= 0 || kg > GoalWeight::kMaxKg)
        return std::nullopt;
    return kg;
}

} // namespace

std::optional<double> GoalWeight::load(QWidget* owner)
{
    return weightAt(owner, kKey);
}

std::optional<double> GoalWeight::loadFrom(QWidget* owner)
{
    return load(owner) ? weightAt(owner, kFromKey) : std::nullopt;
}

bool GoalWeight::store(std::optional<double> kg, const QString& logPath, QWidget* owner, std::optional<double> fromKg)
{
    const std::unique_ptr<QSettings> settings = UserSettings::open(owner, logPath);
    if (!settings)
        return false;
    if (kg)
        settings->setValue(kKey, *kg);
    else
        settings->remove(kKey);
    // Kept and dropped with the goal: a side left from an older goal would
    // tell the new one passed.
    if (kg && fromKg)
        settings->setValue(kFromKey, *fromKg);
    else
        settings->remove(kFromKey);
    return UserSettings::sync(*settings, owner);
}
