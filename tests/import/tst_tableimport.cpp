// Tables as other programs and services write them, each read the way its
// maker meant: title and comment lines above the header, names in other
// languages, decimal commas, metres, Japanese dates, a table of metrics, a
// time in UTC beside its offset, old Mac line ends, and files that are
// damaged or hostile.
#include "Hundredths.h"
#include "ImportError.h"
#include "ImportSource.h"
#include "TestFiles.h"
#include "TokyoOptions.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <new>

// Test data columns carry their values through Qt's meta-type system. The macro specialises a Qt
// template, so it has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(ImportError::Kind)
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(TableMapping)

using Kind = ImportError::Kind;

namespace {

// Rows dated up to 2024-01-31 lie before it, so they aren't refused as future days whatever day
// the tests run on.
const QDate kToday(2024, 2, 1);

// "L3 2024-01-30 07:12 70.25 170" for a row read, "L3 (reason)" for one refused.
QStringList rowsOf(const ImportPlan& plan)
{
    QStringList rows;
    for (qsizetype i = 0; i < plan.rowCount(); ++i) {
        const ImportPlan::Entry e = plan.entry(i);
        QString text = QStringLiteral("L%1 ").arg(e.line);
        // A refused row shows its line and reason only; its date and values are left out of the
        // comparison.
        if (e.reason != ImportPlan::Reason::None) {
            text += u'(' + e.reasonText() + u')';
        } else {
            // Dashes stand for a time the table didn't give, so a default time can't pass for one
            // that was read. A row without a height ends in 0.
            text += e.date.toString(Qt::ISODate) + u' ' + (e.timeGiven ? e.time.toString("HH:mm") : QStringLiteral("--:--"))
                + u' ' + QString::fromLatin1(HundredthsText(e.weight)) + u' ' + QString::fromLatin1(HundredthsText(e.height));
        }
        rows << text;
    }
    return rows;
}

QByteArray cp932(const QString& text)
{
    // The encoding is asked for by name, which works only where Qt's string converters know
    // Shift_JIS.
    QStringEncoder encoder("Shift_JIS");
    return encoder.encode(text);
}

} // namespace

// Most tests hand bytes to planOf(), which writes them to a file of their own and reads it through
// ImportSource, then compare the texts of rowsOf() and the layout the plan reports. errorOf() is
// the counterpart for files refused as a whole. Tests that need an answer or a mapping from the
// user change a copy of options() first.
class TestTableImport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void decimalComma_data();
    void decimalComma();
    void decimalCommaInLargeTable();
    void heightInMetres_data();
    void heightInMetres();
    void headerLine_data();
    void headerLine();
    void japaneseDates_data();
    void japaneseDates();
    void columnNames_data();
    void columnNames();
    void columnsByContent_data();
    void columnsByContent();
    void mapping_data();
    void mapping();
    void layouts_data();
    void layouts();
    void refusalsStayShort_data();
    void refusalsStayShort();
    void dateOrderExample();
    void strayQuote_data();
    void strayQuote();
    void outOfMemory();
    void poundsMarked_data();
    void poundsMarked();

private:
    ImportOptions options() const;
    QString write(const QByteArray& bytes);
    ImportPlan planOf(const QByteArray& bytes, const ImportOptions& options);
    ImportPlan planOf(const QByteArray& bytes) { return planOf(bytes, options()); }
    std::optional<ImportError> errorOf(const QByteArray& bytes);

    // Replaced for each data row by init() and cleanup(), which takes the files of the row before
    // with it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Never set back, so each file written gets a name not used before, also within one test that
    // reads twice.
    int m_files = 0;
};

void TestTableImport::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestTableImport::cleanup()
{
    m_dir.reset();
}

// Returns a fresh value each time, so a test can set fields on its copy without touching the
// others.
ImportOptions TestTableImport::options() const
{
    return tokyoOptions(kToday);
}

QString TestTableImport::write(const QByteArray& bytes)
{
    const QString path = m_dir->filePath(QStringLiteral("table%1.csv").arg(++m_files));
    writeBytes(path, bytes);
    return path;
}

// Expects the read to give a plan. An ImportError isn't caught here and fails the calling test;
// files meant to be refused go through errorOf().
ImportPlan TestTableImport::planOf(const QByteArray& bytes, const ImportOptions& options)
{
    std::optional<ImportPlan> plan = ImportSource::read(write(bytes), options);
    if (!plan)
        qFatal("no plan");
    // Moved out, since returning *plan alone would copy the plan out of the optional.
    return std::move(*plan);
}

// Returns the error the read threw, or nothing if the file was read. Callers have to check for a
// value before they look into it.
std::optional<ImportError> TestTableImport::errorOf(const QByteArray& bytes)
{
    try {
        ImportSource::read(write(bytes), options());
    } catch (const ImportError& e) {
        return e;
    }
    return std::nullopt;
}

void TestTableImport::decimalComma_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<std::optional<bool>>("answer");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QStringList>("rows");

    // The comma is also the separator, so 70,4 arrives as two cells and its row has three under
    // two names. The middle row has no decimals and fits in each case.
    const QByteArray weights = "Date,Weight\n29.01.2024,70,4\n30.01.2024,70\n31.01.2024,69,85\n";
    // The refusal says that the row has more columns than the heading.
    const QString tooMany = QStringLiteral("(見出しより列が多い行です)");
    // Never cut to whole kilograms: refused until the user says what the comma is.
    QTest::newRow("not asked yet") << weights << std::optional<bool>() << true
                                   << QStringList{"L2 " + tooMany, "L3 2024-01-30 --:-- 70 0", "L4 " + tooMany};
    // With the answer yes, 70 and 4 are put together as 70.4. The question is then closed.
    QTest::newRow("the decimal point") << weights << std::optional(true) << false
                                       << QStringList{"L2 2024-01-29 --:-- 70.4 0", "L3 2024-01-30 --:-- 70 0",
                                                      "L4 2024-01-31 --:-- 69.85 0"};
    // The answer no gives the same refusals as no answer. Only the open flag differs, which is
    // what keeps the user from being asked again.
    QTest::newRow("not the decimal point") << weights << std::optional(false) << false
                                           << QStringList{"L2 " + tooMany, "L3 2024-01-30 --:-- 70 0", "L4 " + tooMany};
    // Five cells under four names: 170 and 5 must be joined as the height, so that 70.4 and 21
    // move back under Weight and Fat.
    QTest::newRow("in the height, columns after it")
        << QByteArray("Date,Height,Weight,Fat\n29.01.2024,170,5,70.4,21\n") << std::optional(true) << false
        << QStringList{"L2 2024-01-29 --:-- 70.4 170.5"};
    // A cell too many that is no decimal: nothing to ask.
    QTest::newRow("a note too many") << QByteArray("Date,Weight\n29.01.2024,70.4,after dinner\n29.01.2024,70,4\n")
                                     << std::optional<bool>() << false << QStringList{"L2 " + tooMany, "L3 " + tooMany};
    // The line has four cells under two names, but the extra ones are empty, so the row is neither
    // refused nor a reason to ask.
    QTest::newRow("empty cells at the end") << QByteArray("Date,Weight\n29.01.2024,70.4,,\n") << std::optional<bool>()
                                            << false << QStringList{"L2 2024-01-29 --:-- 70.4 0"};
    // A decimal comma accounts for one extra cell. Here there are two, so the row stays refused
    // even after the answer yes.
    QTest::newRow("two cells too many") << QByteArray("Date,Weight\n29.01.2024,70,4,1\n") << std::optional(true) << false
                                        << QStringList{"L2 " + tooMany};
}

void TestTableImport::decimalComma()
{
    QFETCH(QByteArray, bytes);
    QFETCH(std::optional<bool>, answer);
    QFETCH(bool, open);
    QFETCH(QStringList, rows);

    // The local variable hides the method of the same name, hence this->.
    ImportOptions options = this->options();
    options.decimalComma = answer;
    const ImportPlan plan = planOf(bytes, options);
    QCOMPARE(rowsOf(plan), rows);
    QVERIFY(plan.tableLayout());
    QCOMPARE(plan.tableLayout()->decimalCommaOpen, open);
}

void TestTableImport::decimalCommaInLargeTable()
{
    // Large enough to be read in parts at once: each part's rows count for the question.
    QByteArray bytes = "Date,Weight,Note\n";
    // Each row gets a day of its own; 30000 days from here end on 2022-02-18, still before kToday.
    const QDate first(1940, 1, 1);
    constexpr int kRows = 30'000;
    // Four cells under three names, as the comma splits each weight. The tenths run from 0 to 9
    // with the row number.
    for (int i = 0; i < kRows; ++i)
        bytes += first.addDays(i).toString("dd.MM.yyyy").toLatin1() + ",70," + QByteArray::number(i % 10) + ",after a walk\n";
    // A row is 29 bytes long, so the table has about 870000, above the 524288 asked for here.
    // Shorter rows or fewer of them could fall below that and end the test here.
    QVERIFY(bytes.size() > (1 << 20) / 2);
    const ImportPlan asked = planOf(bytes);
    // Rows refused for their extra cell are still rows of the plan, so none may be lost while the
    // question is open.
    QCOMPARE(asked.rowCount(), kRows);
    QVERIFY(asked.tableLayout()->decimalCommaOpen);
    ImportOptions options = this->options();
    options.decimalComma = true;
    const ImportPlan answered = planOf(bytes, options);
    QCOMPARE(answered.rowCount(), kRows);
    // The last row has i = 29999, whose last digit is 9, so its weight is 70,9, stored in
    // hundredths as 7090. Checking the last row shows that the answer reached the end of the
    // table, and the date that the order was kept.
    QCOMPARE(answered.entry(kRows - 1).weight, 7090);
    QCOMPARE(answered.entry(kRows - 1).reason, ImportPlan::Reason::None);
    QCOMPARE(answered.entry(kRows - 1).date, first.addDays(kRows - 1));
    QVERIFY(!answered.tableLayout()->decimalCommaOpen);
}

void TestTableImport::heightInMetres_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("metres");
    QTest::addColumn<QStringList>("rows");

    // No unit in the header and no height of 3 or more: 1.70 is taken as 170 cm and 1.705 as 170.5
    // cm.
    QTest::newRow("all below 3") << QByteArray("Date,Weight,Height\n2024-01-30,70.2,1.70\n2024-01-31,70,1.705\n") << true
                                 << QStringList{"L2 2024-01-30 --:-- 70.2 170", "L3 2024-01-31 --:-- 70 170.5"};
    QTest::newRow("centimetres") << QByteArray("Date,Weight,Height\n2024-01-30,70.2,170\n") << false
                                 << QStringList{"L2 2024-01-30 --:-- 70.2 170"};
    // One value says centimetres: the others are not made metres, and a
    // height of 1.7 cm is then refused for its range.
    const QString outOfRange = u"L2 (身長が 50〜272 cm の範囲外です（1.7 cm）)"_qs;
    QTest::newRow("mixed") << QByteArray("Date,Weight,Height\n2024-01-30,70.2,1.70\n2024-01-31,70,170\n") << false
                           << QStringList{outOfRange, "L3 2024-01-31 --:-- 70 170"};
    // A unit in the header outweighs the values: 1.70 stays 1.7 cm and is refused, though the same
    // column without a unit would be read as metres.
    QTest::newRow("the header names centimetres") << QByteArray("Date,Weight,Height (cm)\n2024-01-30,70.2,1.70\n") << false
                                                  << QStringList{outOfRange};
    // The height is converted, yet the flag is false: it tells of metres concluded from the
    // values, not of metres the header names.
    QTest::newRow("the header names metres") << QByteArray("Date,Weight,Height (m)\n2024-01-30,70.2,1.70\n") << false
                                             << QStringList{"L2 2024-01-30 --:-- 70.2 170"};
}

void TestTableImport::heightInMetres()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, metres);
    QFETCH(QStringList, rows);

    const ImportPlan plan = planOf(bytes);
    QCOMPARE(rowsOf(plan), rows);
    QVERIFY(plan.tableLayout());
    QCOMPARE(plan.tableLayout()->heightInMetres, metres);
}

void TestTableImport::headerLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<quint32>("headerLine");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("a title") << QByteArray("Body\nDate,Weight\n2024-01-30,70.2\n") << 2U
                             << QStringList{"L3 2024-01-30 --:-- 70.2 0"};
    QTest::newRow("a title naming the weight") << QByteArray("Weight\n\nDate,Weight\n2024-01-30,70.2\n") << 3U
                                               << QStringList{"L4 2024-01-30 --:-- 70.2 0"};
    // The lines above use commas and the header semicolons, so the separator has to come from the
    // header line and not from the first line of the file.
    QTest::newRow("metadata") << QByteArray("Name,Taro\nExported,2024-02-01\nUnits,kg\n\nDate;Weight\n30.01.2024;70,2\n")
                              << 5U << QStringList{"L6 2024-01-30 --:-- 70.2 0"};
    QTest::newRow("comments") << QByteArray("# exported by a scale\n# units: kg\nDate,Weight\n# a comment\n2024-01-30,70.2\n")
                              << 3U << QStringList{"L5 2024-01-30 --:-- 70.2 0"};
    // Nine titles put the header on the tenth line, to show that the search for it goes at least
    // that far.
    QByteArray nine;
    for (int i = 0; i < 9; ++i)
        nine += "title line\n";
    // The header is also the end of the file. That gives a plan without rows, not an error, and
    // the layout is still reported.
    QTest::newRow("no line end after the header") << QByteArray("Title\nDate,Weight") << 2U << QStringList{};
    QTest::newRow("the tenth line") << nine + "Date,Weight\n2024-01-30,70.2\n" << 10U
                                    << QStringList{"L11 2024-01-30 --:-- 70.2 0"};
}

void TestTableImport::headerLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(quint32, headerLine);
    QFETCH(QStringList, rows);

    const ImportPlan plan = planOf(bytes);
    QCOMPARE(rowsOf(plan), rows);
    QVERIFY(plan.tableLayout());
    QCOMPARE(plan.tableLayout()->headerLine, headerLine);
}

void TestTableImport::japaneseDates_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("a date") << QStringLiteral("日付,体重\n2024年1月31日,70.2\n").toUtf8()
                            << QStringList{"L2 2024-01-31 --:-- 70.2 0"};
    // The time stands in the date's own cell with a one-digit hour, and is shown as 07:30.
    QTest::newRow("with a time") << QStringLiteral("日付,体重\n2024年1月31日 7:30,70.2\n").toUtf8()
                                 << QStringList{"L2 2024-01-31 07:30 70.2 0"};
    // 午後 marks the afternoon, so 午後9時5分 becomes 21:05. The minute has one digit there as well.
    QTest::newRow("with 時分") << QStringLiteral("日時,体重\n2024年1月31日 7時30分,70.2\n2024年1月30日 午後9時5分,71\n").toUtf8()
                              << QStringList{"L2 2024-01-31 07:30 70.2 0", "L3 2024-01-30 21:05 71 0"};
    // Three things at once: an encoding other than UTF-8, full-width digits, and a weekday in
    // brackets that must not spoil the date.
    QTest::newRow("a weekday, full-width digits, CP932")
        << cp932(QStringLiteral("測定日,体重\n２０２４年１月３１日（水）,70.2\n")) << QStringList{"L2 2024-01-31 --:-- 70.2 0"};
    QTest::newRow("a time column") << QStringLiteral("日付,時刻,体重\n2024年1月31日,7時05分,70.2\n").toUtf8()
                                   << QStringList{"L2 2024-01-31 07:05 70.2 0"};
    // 2023 is no leap year. The row is refused with the cell's text in the reason, and the date
    // isn't moved on to 1 March.
    QTest::newRow("no such day") << QStringLiteral("日付,体重\n2023年2月29日,70.2\n").toUtf8()
                                 << QStringList{"L2 (日付が読み取れません（2023年2月29日）)"};
}

void TestTableImport::japaneseDates()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, rows);

    QCOMPARE(rowsOf(planOf(bytes)), rows);
}

// Each header names a date and a weight in that order, with a single row beneath, so a name that
// isn't recognised shows up as a wrong column or a failed read.
void TestTableImport::columnNames_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QString>("weight"); // of the row 2024-01-30 with 70.2

    QTest::newRow("Average weight (kg)") << QByteArray("Date,Average weight (kg)") << "70.2";
    QTest::newRow("Gewicht (kg)") << QByteArray("Datum;Gewicht (kg)") << "70.2";
    QTest::newRow("Poids") << QByteArray("Date,Poids") << "70.2";
    QTest::newRow("Peso") << QByteArray("Fecha,Peso") << "70.2";
    QTest::newRow("Vikt") << QByteArray("Datum,Vikt") << "70.2";
    QTest::newRow("kg") << QByteArray("Date,kg") << "70.2";
    QTest::newRow("kilograms") << QByteArray("Date,kilograms") << "70.2";
    // The name alone sets the unit: 70.2 lb times 0.45359237 is 31.842 kg, kept as 31.84.
    QTest::newRow("pounds") << QByteArray("Date,pounds") << "31.84";
    QTest::newRow("start_time") << QByteArray("start_time,weight") << "70.2";
    QTest::newRow("Start") << QByteArray("Start,Weight") << "70.2";
    QTest::newRow("Day") << QByteArray("Day,Weight") << "70.2";
    QTest::newRow("Measurement Date") << QByteArray("Measurement Date,Weight") << "70.2";
    QTest::newRow("Zeitstempel") << QByteArray("Zeitstempel,Gewicht") << "70.2";
    QTest::newRow("Horodatage") << QByteArray("Horodatage,Poids") << "70.2";
    QTest::newRow("Data e ora") << QByteArray("Data e ora,Peso") << "70.2";
    QTest::newRow("年月日") << QStringLiteral("年月日,体重").toUtf8() << "70.2";
}

void TestTableImport::columnNames()
{
    QFETCH(QByteArray, header);
    QFETCH(QString, weight);

    // Chosen from the header, so that the row built below uses the same separator.
    const char separator = header.contains(';') ? ';' : ',';
    const ImportPlan plan = planOf(header + "\n2024-01-30" + separator + "70.2\n");
    QCOMPARE(rowsOf(plan), QStringList{"L2 2024-01-30 --:-- " + weight + " 0"});
    // The row's text could come out right by chance, so the columns are checked as well, counted
    // from 0.
    QCOMPARE(plan.tableLayout()->mapping.date, 0);
    QCOMPARE(plan.tableLayout()->mapping.weight, 1);
}

void TestTableImport::columnsByContent_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("date");
    QTest::addColumn<int>("weight");

    // No name tells: every value of the first is a date, and the third holds what a body weighs.
    QTest::newRow("names that say nothing") << QByteArray("When,Steps,Reading\n2024-01-30,8000,70.2\n2024-01-31,7000,70\n")
                                            << QStringList{"L2 2024-01-30 --:-- 70.2 0", "L3 2024-01-31 --:-- 70 0"}
                                            << 0 << 2;
    // The name holds more than the word for weight, and Fett with its 21 must not be taken
    // instead.
    QTest::newRow("a weight in a longer name") << QByteArray("Wann,Gewicht morgens,Fett\n2024-01-30,70.2,21\n")
                                               << QStringList{"L2 2024-01-30 --:-- 70.2 0"} << 0 << 1;
    // The date column has a name in Swedish and the weight uses a decimal comma, with semicolons
    // as separators.
    QTest::newRow("a local timestamp") << QStringLiteral("Tidsstämpel;Vikt\n2024-01-30 07:10;70,2\n").toUtf8()
                                       << QStringList{"L2 2024-01-30 07:10 70.2 0"} << 0 << 1;
}

void TestTableImport::columnsByContent()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, rows);
    QFETCH(int, date);
    QFETCH(int, weight);

    const ImportPlan plan = planOf(bytes);
    QCOMPARE(rowsOf(plan), rows);
    QCOMPARE(plan.tableLayout()->mapping.date, date);
    QCOMPARE(plan.tableLayout()->mapping.weight, weight);
}

void TestTableImport::mapping_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TableMapping>("mapping");
    QTest::addColumn<QStringList>("rows");

    // The names alone would lead to Weight and Height. The mapping picks Other and no height, so
    // 68.1 and 0 in the result show that the user's choice wins.
    const QByteArray bytes = "Date,Weight,Other,Height\n2024-01-30,70.2,68.1,170\n";
    TableMapping other;
    other.date = 0;
    other.weight = 2;
    other.height = -1; // 「なし」
    QTest::newRow("another weight, no height") << bytes << other << QStringList{"L2 2024-01-30 --:-- 68.1 0"};
    // Keeps the date and weight columns of the mapping above and adds the units and a height
    // column.
    TableMapping pounds = other;
    pounds.weightUnit = TableMapping::Weight::Pounds;
    pounds.height = 3;
    pounds.heightUnit = TableMapping::Height::Inches;
    // 150 lb times 0.45359237 is 68.04 kg, and 67 inches times 2.54 is 170.18 cm, both to the
    // hundredth.
    QTest::newRow("units chosen") << QByteArray("Date,Weight,Other,Height\n2024-01-30,70.2,150,67\n") << pounds
                                  << QStringList{"L2 2024-01-30 --:-- 68.04 170.18"};
    // A file whose names and rows tell nothing is read as the user chose.
    TableMapping plain;
    plain.date = 1;
    plain.weight = 0;
    QTest::newRow("nothing told") << QByteArray("a,b\n70.2,2024-01-30\n") << plain
                                  << QStringList{"L2 2024-01-30 --:-- 70.2 0"};
}

void TestTableImport::mapping()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TableMapping, mapping);
    QFETCH(QStringList, rows);

    ImportOptions options = this->options();
    options.mapping = mapping;
    const ImportPlan plan = planOf(bytes, options);
    QCOMPARE(rowsOf(plan), rows);
    // The plan must report the mapping as chosen, including -1 for no height, and not one found
    // from the names.
    QCOMPARE(plan.tableLayout()->mapping.date, mapping.date);
    QCOMPARE(plan.tableLayout()->mapping.weight, mapping.weight);
    QCOMPARE(plan.tableLayout()->mapping.height, mapping.height);
}

// In the table of metrics only the two weight rows become entries, and 154.8 lb gives 70.22 kg.
// With offsets, 22:10 UTC is 23:10 at +01:00 and 17:10 at -0500, even where the cell has no Z. An
// empty offset falls back to the zone of the options, so 22:10Z is 07:10 on the next day.
void TestTableImport::layouts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("rows");

    // An old Mac program's export: CR alone ends each line.
    QTest::newRow("CR line ends") << QByteArray("Date,Weight\r2024-01-30,70.2\r2024-01-31,70\r")
                                  << QStringList{"L2 2024-01-30 --:-- 70.2 0", "L3 2024-01-31 --:-- 70 0"};
    QTest::newRow("CR line ends, quoted over two lines")
        << QByteArray("Date,Weight,Note\r2024-01-30,70.2,\"two\rlines\"\r2024-01-31,70,\r")
        << QStringList{"L2 2024-01-30 --:-- 70.2 0", "L4 2024-01-31 --:-- 70 0"};
    // One row per metric: the weight rows, in the unit each names, and the height rows for the heights.
    QTest::newRow("a table of metrics")
        << QByteArray("date,metric,unit,amount\n2024-01-29,height,cm,170\n2024-01-30,weight,kg,70.2\n"
                      "2024-01-30,steps,count,8000\n2024-01-31,body weight,lb,154.8\n")
        << QStringList{"L3 2024-01-30 --:-- 70.2 0", "L5 2024-01-31 --:-- 70.22 0"};
    // A UTC time with the offset the watch was on: each on its own clock, not the zone's.
    QTest::newRow("UTC beside an offset")
        << QByteArray("start_time,timezone_offset,weight\n2024-01-30T22:10:00Z,+01:00,70.2\n"
                      "2024-01-30 22:10:00,-0500,70.4\n2024-01-30T22:10:00Z,,70.6\n2024-01-30T07:10:00+09:00,+09:00,70\n")
        << QStringList{"L2 2024-01-30 23:10 70.2 0", "L3 2024-01-30 17:10 70.4 0", "L4 2024-01-31 07:10 70.6 0",
                       "L5 2024-01-30 07:10 70 0"};
    // Clocks go 14 hours ahead of UTC at most: an offset beyond that is no offset.
    QTest::newRow("offsets as far as clocks go")
        << QByteArray("start_time,timezone_offset,weight\n2024-01-30T22:10:00Z,+14:00,70.2\n"
                      "2024-01-30T22:10:00Z,-12:00,70.4\n2024-01-30T22:10:00Z,+14:30,70.6\n")
        << QStringList{"L2 2024-01-31 12:10 70.2 0", "L3 2024-01-30 10:10 70.4 0", "L4 (時刻が読み取れません（+14:30）)"};
}

void TestTableImport::layouts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, rows);

    QCOMPARE(rowsOf(planOf(bytes)), rows);
}

void TestTableImport::refusalsStayShort_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("cause");

    // Twelve names in all: one of 40 letters, to be cut short, and c1 to c11, more than the
    // message lists.
    QByteArray wide = QByteArray(40, 'a');
    for (int i = 1; i <= 11; ++i)
        wide += ",c" + QByteArray::number(i);
    // The long name is cut to 29 letters and an ellipsis, and the list stops after eight names, at
    // c7, with an ellipsis for the rest.
    QTest::newRow("many long names")
        << wide + "\nx,1\n" << Kind::NoColumns
        << QStringLiteral("日付の列と体重の列が見つかりません（見つかった列：%1…、c1、c2、c3、c4、c5、c6、c7、…）。")
               .arg(QString(29, u'a'));
    // The first line holds a date and a number, so it is a row of data. The refusal asks for a
    // heading line instead of listing the values as column names.
    QTest::newRow("a row first") << QByteArray("2024-01-30,70.2\n2024-01-31,70\n") << Kind::NoHeader
                                 << QStringLiteral("1行目が見出しではありません。日付と体重の列の名前を書いた行を先頭に置いてから、もう一度取り込んでください。");
    QTest::newRow("a row first, semicolons") << QByteArray("30.01.2024;70,2\n") << Kind::NoHeader
                                             << QStringLiteral("1行目が見出しではありません。日付と体重の列の名前を書いた行を先頭に置いてから、もう一度取り込んでください。");
    // The date column was found, so the message names the weight alone as missing; the many long
    // names above lack both.
    QTest::newRow("dates, no numbers") << QByteArray("Date,Note\n2024-01-30,after a run\n") << Kind::NoWeightColumn
                                       << QStringLiteral("体重の列が見つかりません（見つかった列：Date、Note）。");
}

void TestTableImport::refusalsStayShort()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Kind, kind);
    QFETCH(QString, cause);

    const std::optional<ImportError> error = errorOf(bytes);
    // Comes before the arrow below, as the optional is empty if the file was read without an
    // error.
    QVERIFY(error);
    QCOMPARE(error->kind(), kind);
    QCOMPARE(error->cause(), cause);
}

void TestTableImport::dateOrderExample()
{
    // No part is above 12, so each date could be day first or month first. 01/01 is the same day
    // either way and explains nothing to the user; 02/01 is the first that differs, and it is
    // quoted without its time.
    const ImportPlan plan = planOf("Date,Weight\n01/01/2024,70.2\n02/01/2024 07:10,70\n03/01/2024,70.1\n");
    QCOMPARE(plan.dateOrder(), ImportPlan::DateOrder::Ambiguous);
    QCOMPARE(plan.dateOrderExample(), QStringLiteral("02/01/2024"));
}

void TestTableImport::strayQuote_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("rows");

    QByteArray rows = "Date,Weight\n\"2024-01-01,70\n";
    QStringList read{QStringLiteral("L2 (引用符（\"）が閉じていません)")};
    for (int day = 2; day <= 31; ++day) {
        rows += "2024-01-" + QByteArray::number(day).rightJustified(2, '0') + ",70.2\n";
        read << QStringLiteral("L%1 2024-01-%2 --:-- 70.2 0").arg(day + 1).arg(day, 2, 10, QLatin1Char('0'));
    }
    // The rows the open quote would swallow are read, but for the one it opened in.
    QTest::newRow("rows after it") << rows << read;
    QByteArray far = "Date,Weight\n\"2024-01-01,70\n" + QByteArray(100'000, '\n') + "2024-01-31,70.2\n";
    QTest::newRow("blank lines after it") << far
                                          << QStringList{QStringLiteral("L2 (引用符（\"）が閉じていません)"),
                                                         "L100003 2024-01-31 --:-- 70.2 0"};
    // A note over a few lines is still one row.
    QTest::newRow("a note over lines") << QByteArray("Date,Weight,Note\n2024-01-30,70.2,\"one\ntwo\nthree\"\n2024-01-31,70,\n")
                                       << QStringList{"L2 2024-01-30 --:-- 70.2 0", "L5 2024-01-31 --:-- 70 0"};
}

void TestTableImport::strayQuote()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, rows);

    QCOMPARE(rowsOf(planOf(bytes)), rows);
}

void TestTableImport::outOfMemory()
{
    // Memory running out while the file is read (here at the first progress
    // report, on the reading thread) is told as a file that cannot be read,
    // not a crash.
    ImportOptions options = this->options();
    // Stands in for a real shortage: the exception leaves the callback in the midst of the read,
    // and the read has to turn it into an ImportError.
    options.progress = [](qint64, qint64) { throw std::bad_alloc(); };
    try {
        ImportSource::read(write("Date,Weight\n2024-01-30,70.2\n"), options);
        // Reached only if the read returns normally, so an exception that got swallowed fails the
        // test.
        QFAIL("read");
    } catch (const ImportError& e) {
        QCOMPARE(e.kind(), Kind::OutOfMemory);
        QCOMPARE(e.cause(), QStringLiteral("メモリが不足しています。ほかのプログラムを閉じてから、もう一度取り込んでください。"));
    }
}


void TestTableImport::poundsMarked_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<bool>>("pounds");

    QTest::newRow("the header's unit") << QByteArray("Date,Weight (lb)\n2024-01-30,154.8\n") << QList<bool>{true};
    // The header names no unit, so each cell decides for itself, and the mark may change from one
    // row to the next.
    QTest::newRow("the cell's unit") << QByteArray("Date,Weight\n2024-01-30,154.8 lb\n2024-01-31,70.2 kg\n")
                                     << QList<bool>{true, false};
    QTest::newRow("no unit") << QByteArray("Date,Weight\n2024-01-30,70.2\n") << QList<bool>{false};
}

// A weight given in pounds is marked so, for the preview to show it as written.
void TestTableImport::poundsMarked()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<bool>, pounds);

    const ImportPlan plan = planOf(bytes);
    // Collected into a list so that the number of rows is compared along with the marks.
    QList<bool> marked;
    for (qsizetype i = 0; i < plan.rowCount(); ++i)
        marked << plan.entry(i).pounds;
    QCOMPARE(marked, pounds);
}

// The tests only read files and compare values, so a QCoreApplication is enough and no display is
// needed.
QTEST_GUILESS_MAIN(TestTableImport)
#include "tst_tableimport.moc"
