#pragma once

#include "TableMapping.h"

#include <QDate>
#include <QTimeZone>

#include <atomic>
#include <functional>
#include <optional>

// What a reader of another program's file is given besides the file.
struct ImportOptions {
    // Today, from the caller's clock: rows of a later day are refused.
    QDate today;
    // Where a time given in UTC (2024-01-31T22:10:00Z) is put on the clock:
    // the day of a weighing is the day where it was made. A time given with
    // another offset (Apple Health's +0900) is the record's own and stays.
    QTimeZone zone = QTimeZone::systemTimeZone();
    // Told now and then how far reading has come, in bytes of total; may be
    // called on whichever thread reads.
    std::function<void(qint64 done, qint64 total)> progress;
    // Set from any thread to stop reading; the read then returns no plan.
    const std::atomic<bool>* cancel = nullptr;
    std::optional<TableMapping> mapping;  // none: the reader finds the columns itself
    std::optional<bool> decimalComma;     // the user's answer to the decimal-comma question; none: not asked
};
