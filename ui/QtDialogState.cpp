/*
 * Redirects the user-scope paths of both the native and the INI settings formats to one place.
 */
#include "QtDialogState.h"

#include <QSettings>
#include <QString>

const char* const QtDialogState::kNowhere = "/dev/null/brelvik";

void QtDialogState::keepNowhere()
{
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QString::fromLatin1(kNowhere));
}
