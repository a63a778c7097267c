#include "TableColumns.h"

#include <algorithm>
#include <initializer_list>

namespace {

// A header name as compared: full-width forms as ASCII, no case, no blanks or joiners.
QString comparable(const QString& name)
{
    QString folded = name.normalized(QString::NormalizationForm_KC).toLower();
    folded.removeIf([](QChar c) { return c.isSpace() || c == u'_' || c == u'-' || c == u'.' || c == u'"'; });
    return folded;
}

bool isOneOf(const QString& name, std::initializer_list<const char16_t*> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char16_t* n) { return name == QStringView(n); });
}

// The name without the unit written in brackets or behind it, and that unit.
struct Named {
    QString base;
    QString unit;
};

Named split(const QString& name, std::initializer_list<const char16_t*> units)
{
    for (const char16_t* open : {u"(", u"["}) {
        const qsizetype at = name.indexOf(QStringView(open));
        if (at > 0 && (name.endsWith(u')') || name.endsWith(u']')))
            return {name.first(at), name.sliced(at + 1).chopped(1)};
    }
    for (const char16_t* unit : units) {
        if (name.endsWith(QStringView(unit)) && name.size() > QStringView(unit).size())
            return {name.chopped(QStringView(unit).size()), QString::fromUtf16(unit)};
    }
    return {name, QString()};
}

} // namespace

std::optional<UnitFactor> TableColumns::weightUnitNamed(QByteArrayView unit)
{
    const QByteArray u = unit.toByteArray().toLower();
    if (u == "kg" || u == "kgs")
        return kSameUnit;
    if (u == "lb" || u == "lbs")
        return kPoundInKg;
    if (u == "g")
        return UnitFactor{1, 3};
    return std::nullopt;
}

std::optional<UnitFactor> TableColumns::heightUnitNamed(QByteArrayView unit)
{
    const QByteArray u = unit.toByteArray().toLower();
    if (u == "cm")
        return kSameUnit;
    if (u == "m")
        return kMetreInCm;
    if (u == "in")
        return kInchInCm;
    if (u == "ft")
        return kFootInCm;
    return std::nullopt;
}

TableColumns TableColumns::find(const QStringList& names)
{
    TableColumns found;
    int timeNamed = -1;
    for (int i = 0; i < names.size(); ++i) {
        const QString name = comparable(names[i]);
        if (name.isEmpty())
            continue;
        if (found.date < 0 && isOneOf(name, {u"日付", u"測定日", u"日時", u"測定日時", u"date", u"datetime", u"timestamp"})) {
            found.date = i;
            continue;
        }
        if (timeNamed < 0 && isOneOf(name, {u"time", u"時刻", u"時間", u"測定時刻"})) {
            timeNamed = i;
            continue;
        }
        const Named weight = split(name, {u"kgs", u"kg", u"lbs", u"lb"});
        if (found.weight < 0 && isOneOf(weight.base, {u"体重", u"weight", u"bodyweight"})) {
            const auto unit = weight.unit.isEmpty() ? std::optional(kSameUnit) : weightUnitNamed(weight.unit.toLatin1());
            if (unit) {
                found.weight = i;
                found.weightUnit = *unit;
            }
            continue;
        }
        const Named height = split(name, {u"cm", u"in", u"ft", u"m"});
        if (found.height < 0 && isOneOf(height.base, {u"身長", u"height"})) {
            const auto unit = height.unit.isEmpty() ? std::optional(kSameUnit) : heightUnitNamed(height.unit.toLatin1());
            if (unit) {
                found.height = i;
                found.heightUnit = *unit;
            }
        }
    }
    // A column named time holds the date and time when no other holds the date.
    if (found.date < 0)
        found.date = timeNamed;
    else
        found.time = timeNamed;
    return found;
}

int TableColumns::last() const
{
    return std::max({date, time, weight, height});
}
