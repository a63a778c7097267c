/*
 * Works out which columns of a table hold the date, time, weight, height, unit, metric and offset,
 * and what units the numbers are in. find() folds each header name with comparable(), takes its
 * unit off with split() and looks the rest up in the name lists; fillByContent() then fills a
 * missing date or weight from sample rows, while fromMapping() builds the same result from a
 * user's choice. An index of -1 stands for a column that is not there. weightUnitNamed() and
 * heightUnitNamed() also serve the row reader, for units written in the cells themselves.
 */
#include "TableColumns.h"

#include "ImportDate.h"

#include <QTimeZone>

#include <algorithm>
#include <initializer_list>

namespace {

using Names = std::initializer_list<const char16_t*>;

// A header name as compared: full-width forms as ASCII, no case, no blanks or joiners.
QString comparable(const QString& name)
{
    // Compatibility folding comes first so that full-width brackets, letters and digits turn into
    // the plain forms that split() and the lists look for: "Ｗｅｉｇｈｔ （kg）" ends as "weight(kg)".
    QString folded = name.normalized(QString::NormalizationForm_KC).toLower();
    folded.removeIf([](QChar c) { return c.isSpace() || c == u'_' || c == u'-' || c == u'.' || c == u'"'; });
    return folded;
}

bool isOneOf(const QString& name, Names names)
{
    return std::any_of(names.begin(), names.end(), [&](const char16_t* n) { return name == QStringView(n); });
}

// Matches a part anywhere in the name, so a short entry reaches further than its own word: "fat"
// finds "fatmass" but "fatigue" too. Keep that in mind when adding to a list of parts.
bool holdsOneOf(const QString& name, Names parts)
{
    return std::any_of(parts.begin(), parts.end(), [&](const char16_t* n) { return name.contains(QStringView(n)); });
}

// The names, as comparable() leaves them.
constexpr Names kDates = {u"日付", u"測定日", u"日時", u"測定日時", u"年月日", u"記録日", u"日にち", u"タイムスタンプ",
                          u"date", u"datetime", u"timestamp", u"day", u"measurementdate", u"measuredat", u"start",
                          u"starttime", u"startdate", u"recordedat", u"createdat", u"dateandtime",
                          // German, French, Spanish, Italian and Portuguese, Dutch, Swedish and the Nordic languages
                          u"datum", u"tag", u"messdatum", u"zeitstempel", u"datum/uhrzeit", u"datumuhrzeit",
                          u"jour", u"datedemesure", u"dateetheure", u"horodatage", u"fecha", u"día", u"dia",
                          u"fechayhora", u"marcadetiempo", u"data", u"giorno", u"dataeora", u"dataehora",
                          u"dag", u"tijdstip", u"tijdstempel", u"datumentijd", u"tidpunkt", u"tidsstämpel", u"dato"};
constexpr Names kTimes = {u"time", u"時刻", u"時間", u"測定時刻", u"uhrzeit", u"zeit", u"heure", u"hora", u"ora",
                          u"tijd", u"tid", u"kellonaika", u"czas"};
constexpr Names kWeights = {u"体重", u"weight", u"bodyweight", u"averageweight", u"mass", u"bodymass", u"gewicht",
                            u"körpergewicht", u"poids", u"peso", u"pesocorporal", u"vikt", u"kroppsvikt", u"vekt",
                            u"vægt", u"paino", u"waga"};
// Parts of a weight column's longer names (Gewicht morgens, poids moyen), and
// of columns that are no body weight though they weigh (fat mass, goal weight).
constexpr Names kWeightParts = {u"体重", u"weight", u"gewicht", u"poids", u"peso", u"vikt", u"vekt", u"paino"};
constexpr Names kNotBodyWeight = {u"fat", u"muscle", u"bone", u"water", u"lean", u"goal", u"target", u"ziel",
                                  u"fett", u"muskel", u"graisse", u"grasa", u"grasso", u"目標", u"脂肪", u"筋肉", u"bmi"};
// Parts of the names of number columns that hold something else than a weight, whatever their values.
constexpr Names kNotWeight = {u"%", u"step", u"schritt", u"pas", u"歩", u"kcal", u"calori", u"kalori", u"pulse",
                              u"puls", u"heart", u"bpm", u"心拍", u"脈", u"pressure", u"血圧", u"sleep", u"睡眠",
                              u"distance", u"距離", u"年齢", u"番号", u"count", u"数"};
constexpr Names kHeights = {u"身長", u"height", u"größe", u"grösse", u"groesse", u"körpergröße", u"taille", u"altura",
                            u"altezza", u"lengte", u"längd", u"høyde", u"pituus", u"wzrost"};
constexpr Names kUnits = {u"unit", u"units", u"単位", u"einheit", u"unité", u"unidad", u"unità", u"unidade",
                          u"eenheid", u"enhet"};
constexpr Names kOffsets = {u"offset", u"utcoffset", u"timezone", u"timezoneoffset", u"tz", u"tzoffset",
                            u"starttimeoffset", u"timeoffset", u"zeitzone", u"fuseauhoraire", u"zonahoraria"};
// Words as common as "name" and "type" stand here because find() drops the metric column again
// unless a value column has to serve as the weight.
constexpr Names kMetrics = {u"metric", u"type", u"name", u"measurement", u"datatype", u"kind", u"category",
                            u"種類", u"項目", u"typ", u"messung", u"mesure", u"medida", u"misura", u"tipo"};
constexpr Names kValues = {u"value", u"amount", u"qty", u"quantity", u"値", u"数値", u"wert", u"valeur", u"valor",
                           u"valore", u"waarde", u"värde"};

// The name without the unit written in brackets or behind it, and that unit.
struct Named {
    QString base;
    QString unit;
};

// Takes a folded name apart: "weight(kg)" and "weightkg" both give "weight" and "kg". What stands
// in brackets is handed back whatever it says, so the caller must check that it is a unit; without
// brackets just the given units are cut off.
Named split(const QString& name, Names units)
{
    for (const char16_t* open : {u"(", u"["}) {
        const qsizetype at = name.indexOf(QStringView(open));
        // A name that begins with its bracket has no base to give and stays whole.
        if (at > 0 && (name.endsWith(u')') || name.endsWith(u']')))
            return {name.first(at), name.sliced(at + 1).chopped(1)};
    }
    for (const char16_t* unit : units) {
        // A name that is nothing but the unit is kept as the base, since cutting it would leave an
        // empty name.
        if (name.endsWith(QStringView(unit)) && name.size() > QStringView(unit).size())
            return {name.chopped(QStringView(unit).size()), QString::fromUtf16(unit)};
    }
    return {name, QString()};
}

constexpr Names kWeightUnits = {u"kgs", u"kg", u"lbs", u"lb"};
// The order matters: "heightcm" ends with "m" as well, so "cm" has to be tried first or the base
// would come out as "heightc".
constexpr Names kHeightUnits = {u"cm", u"in", u"ft", u"m"};

// The weight unit a column's name tells, kilograms when it tells none; none
// for a name that is no weight's.
std::optional<UnitFactor> weightNameUnit(const QString& name, bool byPart)
{
    if (isOneOf(name, {u"kg", u"kgs", u"kilograms", u"kilogram", u"kilo", u"kilos", u"キログラム"}))
        return kSameUnit;
    if (isOneOf(name, {u"lb", u"lbs", u"pounds", u"pound", u"ポンド"}))
        return kPoundInKg;
    const Named weight = split(name, kWeightUnits);
    const bool named = byPart ? holdsOneOf(weight.base, kWeightParts) && !holdsOneOf(weight.base, kNotBodyWeight)
                              : isOneOf(weight.base, kWeights);
    if (!named)
        return std::nullopt;
    // A unit that is not known makes the whole name count as no weight: "weight(st)" gives none
    // here, and find() goes on to the next column.
    return weight.unit.isEmpty() ? std::optional(kSameUnit) : TableColumns::weightUnitNamed(weight.unit.toUtf8());
}

// Sets the three weight fields together, so that weightPounds cannot disagree with weightUnit.
// Change the weight column through this.
void setWeight(TableColumns& columns, int index, UnitFactor unit)
{
    columns.weight = index;
    columns.weightUnit = unit;
    columns.weightPounds = unit == kPoundInKg;
}

std::optional<QByteArray> latin(const QString& cell)
{
    const QByteArray bytes = cell.toLatin1();
    // toLatin1() loses characters it cannot hold, so the way back is compared with the cell.
    // Letters such as é pass, so the bytes are Latin-1 and need not be ASCII.
    if (QString::fromLatin1(bytes) != cell)
        return std::nullopt;
    return bytes;
}

bool isDateCell(const QString& cell)
{
    const QString text = cell.normalized(QString::NormalizationForm_KC).trimmed();
    // Full-width digits are plain by now, so what is left outside Latin-1 is tried as a Japanese
    // date. The zone does not matter, as nothing but whether the cell can be read is used.
    if (const std::optional<QByteArray> ascii = latin(text))
        return ImportDate::read(*ascii, QTimeZone::utc()).has_value();
    return ImportDate::readJapanese(text).has_value();
}

// The number of a cell, with or without its unit (70.2, 70,2, 154.8 lb); none when it is not one.
std::optional<qint64> numberOf(const QString& cell)
{
    QString text = cell.normalized(QString::NormalizationForm_KC).trimmed();
    // Trailing letters go whatever they spell, then the blank before them: "154.8 lb" becomes
    // "154.8". A cell of letters alone ends up empty and is no number.
    while (!text.isEmpty() && text.back().isLetter())
        text.chop(1);
    const std::optional<QByteArray> ascii = latin(text.trimmed());
    return ascii && !ascii->isEmpty() ? DecimalHundredths(*ascii) : std::nullopt;
}

} // namespace

std::optional<UnitFactor> TableColumns::weightUnitNamed(QByteArrayView unit)
{
    // Case is ignored but blanks are not: " kg" gives none, so callers trim first.
    const QByteArray u = unit.toByteArray().toLower();
    if (u == "kg" || u == "kgs" || u == "kilograms" || u == "kilogram")
        return kSameUnit;
    if (u == "lb" || u == "lbs" || u == "pounds" || u == "pound")
        return kPoundInKg;
    // "g" is not among kWeightUnits, so a header gives grams in brackets, "weight(g)", while
    // "weightg" is not split. A cell such as "70200g" comes here directly.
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

bool TableColumns::isWeightMetric(const QString& cell)
{
    const QString name = comparable(cell);
    // Whole names are asked for, so that rows of other metrics, fat mass for one, are not read as
    // weights. A unit in the metric's name is recognised but not passed on.
    return weightNameUnit(name, false).has_value() || isOneOf(name, {u"hkquantitytypeidentifierbodymass", u"weightkg"});
}

bool TableColumns::isHeightMetric(const QString& cell)
{
    const QString name = comparable(cell);
    return isOneOf(split(name, kHeightUnits).base, kHeights) || name == u"hkquantitytypeidentifierheight";
}

// Goes over the names up to three times: whole names first, then parts of names for the weight,
// then the metric and value pair. In each role the first matching column wins, and a second one of
// the same kind is left alone.
TableColumns TableColumns::find(const QStringList& names)
{
    TableColumns found;
    found.count = int(names.size());
    int timeNamed = -1;
    int value = -1;
    for (int i = 0; i < names.size(); ++i) {
        const QString name = comparable(names[i]);
        if (name.isEmpty())
            continue;
        if (found.date < 0 && isOneOf(name, kDates)) {
            found.date = i;
            continue;
        }
        if (timeNamed < 0 && isOneOf(name, kTimes)) {
            timeNamed = i;
            // Where this column ends up, as time or as date, is settled after the loop, because a
            // date column may still follow to its right.
            continue;
        }
        if (found.weight < 0) {
            if (const std::optional<UnitFactor> unit = weightNameUnit(name, false)) {
                setWeight(found, i, *unit);
                continue;
            }
        }
        const Named height = split(name, kHeightUnits);
        if (found.height < 0 && isOneOf(height.base, kHeights)) {
            const auto unit = height.unit.isEmpty() ? std::optional(kSameUnit) : heightUnitNamed(height.unit.toUtf8());
            if (unit) {
                found.height = i;
                found.heightUnit = *unit;
                found.heightUnitGiven = !height.unit.isEmpty();
            }
            // A height in a unit that is not known is passed over without being taken, so a later
            // height column can still fill the role.
            continue;
        }
        if (found.unit < 0 && isOneOf(name, kUnits))
            found.unit = i;
        else if (found.offset < 0 && isOneOf(name, kOffsets))
            found.offset = i;
        else if (found.metric < 0 && isOneOf(name, kMetrics))
            found.metric = i;
        else if (value < 0 && isOneOf(split(name, kWeightUnits).base, kValues))
            value = i;
    }
    // A longer name with a weight in it (Gewicht morgens) where no name is the weight's alone.
    for (int i = 0; i < names.size() && found.weight < 0; ++i) {
        // Columns that already have one of these roles are not taken a second time as the weight.
        if (i == found.date || i == timeNamed || i == found.height)
            continue;
        if (const std::optional<UnitFactor> unit = weightNameUnit(comparable(names[i]), true))
            setWeight(found, i, *unit);
    }
    // A long table: the value of its weight rows is the weight.
    if (found.weight < 0 && found.metric >= 0 && value >= 0) {
        const Named named = split(comparable(names[value]), kWeightUnits);
        setWeight(found, value, named.unit.isEmpty() ? kSameUnit : weightUnitNamed(named.unit.toUtf8()).value_or(kSameUnit));
    } else {
        // A set metric makes the row reader skip rows whose metric is neither weight nor height.
        // With a weight column of its own, a table that merely has a "name" column must keep all
        // its rows, so the metric is cleared.
        found.metric = -1;
    }
    // A column named time holds the date and time when no other holds the date.
    if (found.date < 0)
        found.date = timeNamed;
    else
        found.time = timeNamed;
    return found;
}

TableColumns TableColumns::fromMapping(const TableMapping& mapping, const QStringList& names)
{
    // The mapping carries no metric and no offset column, so both are found again from the names.
    const TableColumns named = find(names);
    TableColumns columns;
    columns.count = int(names.size());
    columns.date = mapping.date;
    columns.time = mapping.time;
    columns.unit = mapping.unit;
    columns.height = mapping.height;
    // The metric goes with the value column found beside it. If the user chose another column as
    // the weight, rows are no longer picked by metric.
    columns.metric = named.metric >= 0 && named.weight == mapping.weight ? named.metric : -1;
    columns.offset = named.offset != mapping.date && named.offset != mapping.weight ? named.offset : -1;
    // The import checks the chosen indexes after this call, so one out of range must be borne
    // here; it counts as an empty name.
    const QString weightName = mapping.weight >= 0 && mapping.weight < names.size() ? comparable(names[mapping.weight]) : QString();
    switch (mapping.weightUnit) {
    case TableMapping::Weight::Kilograms:
        setWeight(columns, mapping.weight, kSameUnit);
        break;
    case TableMapping::Weight::Pounds:
        setWeight(columns, mapping.weight, kPoundInKg);
        break;
    // A column the user chose may have a name that is no weight's, so its unit is looked at by
    // itself: "morning(lb)" gives pounds, plain "morning" kilograms.
    case TableMapping::Weight::Auto: {
        const Named split_ = split(weightName, kWeightUnits);
        const std::optional<UnitFactor> unit = weightNameUnit(weightName, true);
        setWeight(columns, mapping.weight,
                  unit ? *unit : split_.unit.isEmpty() ? kSameUnit : weightUnitNamed(split_.unit.toUtf8()).value_or(kSameUnit));
        break;
    }
    }
    const Named height =
        split(mapping.height >= 0 && mapping.height < names.size() ? comparable(names[mapping.height]) : QString(), kHeightUnits);
    switch (mapping.heightUnit) {
    case TableMapping::Height::Centimetres:
        // The factor is already that of centimetres, but the flag must be set: without it the
        // import looks at the heights and may take them for metres.
        columns.heightUnitGiven = true;
        break;
    case TableMapping::Height::Metres:
        columns.heightUnit = kMetreInCm;
        columns.heightUnitGiven = true;
        break;
    case TableMapping::Height::Inches:
        columns.heightUnit = kInchInCm;
        columns.heightUnitGiven = true;
        break;
    case TableMapping::Height::Auto:
        // With no unit in the name heightUnitGiven stays false, which leaves the question of
        // metres to the values in the rows.
        if (const auto unit = height.unit.isEmpty() ? std::nullopt : heightUnitNamed(height.unit.toUtf8())) {
            columns.heightUnit = *unit;
            columns.heightUnitGiven = true;
        }
        break;
    }
    return columns;
}

// Tests each column against all the sample rows, then picks a date and a weight where they are
// still missing; columns already set are kept. The result speaks of all columns, used or not,
// which lets findHeader() pass a first line as both names and row to tell a table without a
// header.
TableColumns::Content TableColumns::fillByContent(const QStringList& names, const QList<QStringList>& rows)
{
    Content content;
    const int columns = int(names.size());
    QList<bool> dates(columns, true);
    QList<bool> numbers(columns, true);
    QList<bool> bodyLike(columns, true); // every value one a body weight has, in kg or lb
    // A column with no values passes every test below, so it must also be filled to count as
    // anything.
    QList<bool> filled(columns, false);
    for (const QStringList& row : rows) {
        for (int i = 0; i < columns; ++i) {
            // A row shorter than the header counts as having empty cells at its end, and empty
            // cells speak neither for nor against a column.
            const QString cell = i < row.size() ? row[i].trimmed() : QString();
            if (cell.isEmpty())
                continue;
            filled[i] = true;
            dates[i] = dates[i] && isDateCell(cell);
            const std::optional<qint64> number = numbers[i] ? numberOf(cell) : std::nullopt;
            numbers[i] = number.has_value();
            const qint64 value = number.value_or(-1);
            // Values are in hundredths: 70.2 is 7020 and fits, 8500 steps are 850000 and do not.
            // One value outside the range, or the -1 of a cell that is no number, rules the column
            // out.
            bodyLike[i] = bodyLike[i] && value >= 2000 && value <= 50000;
        }
    }
    // Reads the members when called, so a date column picked in the loop below is already taken
    // when the weight is looked for.
    const auto used = [&](int i) { return i == date || i == time || i == weight || i == height || i == unit || i == offset; };
    for (int i = 0; i < columns; ++i) {
        content.dates = content.dates || (filled[i] && dates[i]);
        content.numbers = content.numbers || (filled[i] && numbers[i] && !dates[i]);
        // A name that is itself a date shows that the supposed header is a row of data, so the
        // column is not taken; pick() treats names that are numbers alike. The loop runs on after
        // a find because content needs every column.
        if (date < 0 && filled[i] && dates[i] && !isDateCell(names[i]))
            date = i;
    }
    const auto pick = [&](auto&& fits) {
        // Stops at the first column taken, which also turns the second pick() into nothing when
        // the first one succeeded.
        for (int i = 0; i < columns && weight < 0; ++i) {
            if (!used(i) && filled[i] && numbers[i] && !dates[i] && !numberOf(names[i]) && fits(i))
                setWeight(*this, i, weightNameUnit(comparable(names[i]), true).value_or(kSameUnit));
        }
    };
    // A column named like a weight, else one whose values a body weight has
    // and whose name says nothing else.
    pick([&](int i) { return weightNameUnit(comparable(names[i]), true).has_value(); });
    pick([&](int i) {
        const QString name = comparable(names[i]);
        return bodyLike[i] && !holdsOneOf(name, kNotBodyWeight) && !holdsOneOf(name, kNotWeight);
    });
    return content;
}

int TableColumns::last() const
{
    // The row reader splits a row into last() + 1 cells, so a date in column 0 and a weight in
    // column 3 need four. A new column field must be listed here, or its cell may lie behind the
    // split and read as empty. With no column set this is -1.
    return std::max({date, time, weight, height, unit, metric, offset});
}

TableMapping TableColumns::mapping() const
{
    TableMapping mapping;
    mapping.date = date;
    mapping.time = time;
    mapping.weight = weight;
    mapping.height = height;
    mapping.unit = unit;
    mapping.weightUnit = weightPounds ? TableMapping::Weight::Pounds : TableMapping::Weight::Kilograms;
    if (height >= 0) {
        // The import may have set metres from the height values before it asks for the mapping, so
        // this shows the unit the rows are read with and not just what the header says.
        mapping.heightUnit = heightUnit == kMetreInCm
            ? TableMapping::Height::Metres
            : heightUnit == kInchInCm
            ? TableMapping::Height::Inches
            : TableMapping::Height::Centimetres;
    }
    return mapping;
}
