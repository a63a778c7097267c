#include "GoalWeight.h"

#include "UserSettings.h"

#include <cmath>
#include <memory>

namespace {

const QString kKey = QStringLiteral("history/goalKg");

} // namespace

std::optional<double> GoalWeight::load(QWidget* owner)
{
    // Only read: the log need not be known yet.
    const std::unique_ptr<QSettings> settings = UserSettings::open(owner, QString());
    if (!settings)
        return std::nullopt;
    bool ok = false;
    const double kg = settings->value(kKey).toDouble(&ok);
    if (!ok || !std::isfinite(kg) || kg <= 0 || kg > kMaxKg)
        return std::nullopt;
    return kg;
}

bool GoalWeight::store(std::optional<double> kg, const QString& logPath, QWidget* owner)
{
    const std::unique_ptr<QSettings> settings = UserSettings::open(owner, logPath);
    if (!settings)
        return false;
    if (kg)
        settings->setValue(kKey, *kg);
    else
        settings->remove(kKey);
    return UserSettings::sync(*settings, owner);
}
