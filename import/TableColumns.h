#pragma once

#include "Hundredths.h"

#include <QString>
#include <QStringList>

// The columns of a table's header row that an import reads, found by the
// usual names in Japanese and English. Names are compared without case,
// blanks, underscores or hyphens, full-width forms as ASCII, and a unit in
// brackets or behind the name tells the unit of the column:
//   date (or date and time): 日付, 測定日, 日時, 測定日時, date, datetime, timestamp,
//     time (when no other names the date);
//   time of day beside a date: 時刻, 時間, 測定時刻, time;
//   weight: 体重, weight, body weight, with kg, lb or lbs: 体重(kg), Weight (lb), weight_kg;
//   height, optional: 身長, height, with cm, m, in or ft.
struct TableColumns {
    int date = -1;
    int time = -1;
    int weight = -1;
    int height = -1;
    UnitFactor weightUnit = kSameUnit; // of a cell that names no unit
    UnitFactor heightUnit = kSameUnit;

    static TableColumns find(const QStringList& names);
    bool complete() const { return date >= 0 && weight >= 0; }
    // The last column read, so that a row is split no further.
    int last() const;

    // A weight unit's factor in kilograms; none for a unit that is not one (st).
    static std::optional<UnitFactor> weightUnitNamed(QByteArrayView unit);
    static std::optional<UnitFactor> heightUnitNamed(QByteArrayView unit);
};
