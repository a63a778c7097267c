#include "GoalWeight.h"

#include <QSettings>

#include <cmath>
#include <memory>

namespace {

const QString kKey = QStringLiteral("history/goalKg");

std::unique_ptr<QSettings> settings()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("brelvik"),
                                       QStringLiteral("brelvik"));
}

} // namespace

std::optional<double> GoalWeight::load()
{
    bool ok = false;
    const double kg = settings()->value(kKey).toDouble(&ok);
    if (!ok || !std::isfinite(kg) || kg <= 0 || kg > kMaxKg)
        return std::nullopt;
    return kg;
}

void GoalWeight::store(std::optional<double> kg)
{
    const std::unique_ptr<QSettings> s = settings();
    if (kg)
        s->setValue(kKey, *kg);
    else
        s->remove(kKey);
}
