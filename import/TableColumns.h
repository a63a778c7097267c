#pragma once

#include "Hundredths.h"
#include "TableMapping.h"

#include <QList>
#include <QString>
#include <QStringList>

// The columns of a table's header row that an import reads. Names are
// compared without case, blanks, underscores, hyphens or full stops,
// full-width forms as ASCII, and a unit in brackets or behind the name tells
// the unit of the column. find() knows the usual names in Japanese, English
// and the major European languages:
//   date (or date and time): 日付, 測定日, 日時, 年月日, date, datetime, timestamp, day,
//     measurement date, start, start_time, Datum, Zeitstempel, jour, horodatage,
//     fecha, data, dag, tidpunkt...; time (時刻, Uhrzeit, heure, hora...) names the
//     date when no other column does;
//   time of day beside a date: 時刻, 時間, time, Uhrzeit, Zeit, heure, hora, ora, tijd, tid;
//   weight: 体重, weight, body weight, average weight, Gewicht, poids, peso, vikt,
//     vekt, paino, waga, mass, or a unit alone (kg, kilograms, lb, pounds), with a
//     unit or not: 体重(kg), Weight (lb), weight_kg, Gewicht (kg);
//   height, optional: 身長, height, Größe, taille, altura, altezza, lengte, längd,
//     with cm, m, in or ft;
//   a unit beside the weight (unit, Einheit, unité, unidad, 単位): kg or lb per row;
//   an offset beside a UTC time (offset, timezone, utc_offset, tz): the row's clock;
//   a long table with one row per metric: a metric column (metric, type, name,
//     measurement, 種類, 項目) with a value column (value, amount, qty, 値):
//     its weight rows are the rows, and the value their weight.
// fillByContent() finds what the names do not tell from the rows below.
struct TableColumns {
    int date = -1;
    int time = -1;
    int weight = -1;
    int height = -1;
    int unit = -1;   // a column naming each row's weight unit
    int metric = -1; // a long table's column naming what each row measures
    int offset = -1; // an offset from UTC for the date column's time, which is then UTC
    int count = 0;   // the cells of the header
    UnitFactor weightUnit = kSameUnit; // of a cell that names no unit
    UnitFactor heightUnit = kSameUnit;
    bool heightUnitGiven = false; // the header names the height's unit
    bool weightPounds = false;    // weightUnit is the pound

    static TableColumns find(const QStringList& names);
    // The columns a user chose; the units the mapping leaves to Auto come
    // from the names, as find() reads them.
    static TableColumns fromMapping(const TableMapping& mapping, const QStringList& names);
    // Fills a date and a weight column the names did not tell from rows, the
    // cells of some rows below the header: the date column is the first whose
    // every value is a date, the weight the first whose every value is a
    // number, one named like a weight first, then one whose values a body
    // weight has (20 to 500) and whose name says it holds nothing else (fat,
    // %, steps, kcal, pulse...). Gives whether any column holds dates and any numbers.
    struct Content {
        bool dates = false;
        bool numbers = false;
    };
    Content fillByContent(const QStringList& names, const QList<QStringList>& rows);

    bool complete() const { return date >= 0 && weight >= 0; }
    // The last column read, so that a row is split no further.
    int last() const;
    // The columns as the preview shows them and the user may change them.
    TableMapping mapping() const;

    // A weight unit's factor in kilograms; none for a unit that is not one (st).
    static std::optional<UnitFactor> weightUnitNamed(QByteArrayView unit);
    static std::optional<UnitFactor> heightUnitNamed(QByteArrayView unit);
    // Whether a long table's metric cell names the body weight or the height.
    static bool isWeightMetric(const QString& cell);
    static bool isHeightMetric(const QString& cell);
};
