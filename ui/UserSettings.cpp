/*
 * Opens the default QSettings store and flushes it, reading status() only after the write.
 */
#include "UserSettings.h"

std::unique_ptr<QSettings> UserSettings::open(QWidget*)
{
    return std::make_unique<QSettings>();
}

bool UserSettings::sync(QSettings& settings, QWidget*)
{
    settings.sync();
    return settings.status() == QSettings::NoError;
}
