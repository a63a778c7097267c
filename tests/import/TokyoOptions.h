#pragma once

#include "ImportOptions.h"

#include <QDate>
#include <QTimeZone>

// What the import tests read with: the day given as today, and Tokyo's clock
// by its fixed offset, which keeps no summer time and needs no zone data.
inline ImportOptions tokyoOptions(QDate today)
{
    ImportOptions options;
    options.today = today;
    options.zone = QTimeZone(9 * 3600);
    return options;
}
