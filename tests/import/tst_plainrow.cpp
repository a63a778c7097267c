// The one-pass reading of a table's common rows against the general one:
// every shape of cell a row may have, read both ways, must give the same
// row, the same refusal and the same text shown for it.
#include "ImportSource.h"
#include "PlainRow.h"
#include "TableColumns.h"
#include "TestFiles.h"
#include "TokyoOptions.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Pinned so the outcome doesn't depend on the clock. 2024-02-02, the row "after today, refused",
// is exactly one day past it.
const QDate kToday(2024, 2, 1);

using Rows = QList<QByteArrayList>;

// Each row's cells joined by separator, each cell behind a blank where
// blanked: blanks the general reading passes over and the plain one never
// takes. A comment line stays one.
QByteArray tableOf(const QByteArray& header, char separator, const Rows& rows, bool blanked)
{
    QByteArray table = header + '\n';
    for (const QByteArrayList& cells : rows) {
        // The emptiness check comes first because front() must not be called on an empty list.
        const bool comment = !cells.isEmpty() && cells.front().startsWith('#');
        QByteArrayList written;
        for (const QByteArray& cell : cells)
            written << (blanked && !comment ? ' ' + cell : cell);
        // Each line ends in LF. A last cell that ends in "\r" therefore gives a CR LF line, which
        // is how the CR row below gets its line end.
        table += written.join(separator) + '\n';
    }
    return table;
}

// Everything the preview shows of a row, as read.
QString shown(const ImportPlan::Entry& e)
{
    // The call with three arguments fills %2 to %4 in one go, so %5 to %9 take weight, height,
    // status, reason and unit. Weight and height are shown as the stored integers, not as rounded
    // text, so a difference of one hundredth would fail the comparison.
    return QStringLiteral("L%1 %2 %3%4 %5 %6 %7 %8 %9")
        .arg(e.line)
        .arg(e.date.toString(Qt::ISODate), e.time.toString(QStringLiteral("HH:mm")), e.timeGiven ? u"" : u"(default)")
        .arg(e.weight)
        .arg(e.height)
        .arg(int(e.status))
        .arg(e.reasonText())
        .arg(e.pounds ? u"lb" : u"kg");
}

} // namespace

// Two tests compare whole files: rowsOf() writes a table, reads it through ImportSource and
// returns one text per row, once for the table as it is and once with blanks. sameAsGeneral() also
// calls PlainRow directly, because equal results alone would not show which reading took the row.
// readsOnlyWhatItCan() checks which headers get a PlainRow at all.
class TestPlainRow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sameAsGeneral_data();
    void sameAsGeneral();
    void sameAsGeneralInLargeTable();
    void readsOnlyWhatItCan_data();
    void readsOnlyWhatItCan();

private:
    QStringList rowsOf(const QByteArray& table);

    // Made anew by init() and dropped by cleanup(), which Qt Test runs around each data row, not
    // just around each function. Destroying it removes the files written into it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Counts on through the whole run. One test reads two tables from the same directory, and the
    // number keeps the second from overwriting the first.
    int m_files = 0;
};

void TestPlainRow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestPlainRow::cleanup()
{
    m_dir.reset();
}

// Takes a table through the complete import, file included, and returns its rows in order, refused
// ones among them.
QStringList TestPlainRow::rowsOf(const QByteArray& table)
{
    const QString path = m_dir->filePath(QStringLiteral("table%1.csv").arg(++m_files));
    writeBytes(path, table);
    const std::optional<ImportPlan> plan = ImportSource::read(path, tokyoOptions(kToday));
    // QVERIFY leaves a function with a bare return, which can't be used where a value is returned,
    // so a missing plan ends the program instead.
    if (!plan)
        qFatal("no plan");
    QStringList rows;
    for (qsizetype i = 0; i < plan->rowCount(); ++i)
        rows << shown(plan->entry(i));
    return rows;
}

void TestPlainRow::sameAsGeneral_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<char>("separator");
    QTest::addColumn<Rows>("rows");
    // Whether the first row is of the shape the plain reading takes.
    QTest::addColumn<bool>("plain");

    // Four names, so a comma row with a fifth cell has one too many, while one with fewer is still
    // plain.
    const QByteArray header = "Date,Weight (kg),Height (cm),Fat (%)";
    // For rows under the header above, separated by commas. Tables with another header or
    // separator are added by hand at the end.
    const auto row = [&](const char* name, Rows rows, bool plain) {
        QTest::newRow(name) << header << ',' << rows << plain;
    };
    row("date and time", {{"2024-01-30 07:10:00", "70.25", "170.5", "20.1"}}, true);
    row("date and minutes", {{"2024-01-30 07:10", "70.2", "170", "20"}}, true);
    row("date, T and time", {{"2024-01-30T07:10:05", "70", "", ""}}, true);
    row("date alone", {{"2024-01-30", "70.2", "170.5", ""}}, true);
    row("slashes", {{"2024/01/30 07:10", "70.2", "170.5", "x"}}, true);
    row("full stops", {{"2024.01.30", "70.2", "170.5", "x"}}, true);
    row("leap second", {{"2024-01-30 23:59:60", "70.2", "170.5", "x"}}, true);
    row("fewer cells than the header", {{"2024-01-30 07:10", "70.2"}}, true);
    row("quoted cells", {{"\"2024-01-30 07:10\"", "\"70.2\"", "\"170.5\"", "\"20,1\""}}, true);
    // In a table separated by commas a decimal comma needs the quotes: without them 70,2 would be
    // two cells.
    row("a quoted decimal comma", {{"2024-01-30", "\"70,2\"", "\"170,5\"", ""}}, true);
    row("an empty quoted height", {{"2024-01-30", "70.2", "\"\"", ""}}, true);
    row("height 0, as none", {{"2024-01-30", "70.2", "0", ""}}, true);
    row("many decimals", {{"2024-01-30", "70.125", "170.555", ""}}, true);
    row("no leading digit", {{"2024-01-30", ".5", "170", ""}}, true);
    row("the same day again", {{"2024-01-30 07:10", "70.2", "170", ""}, {"2024-01-30 08:10:30", "70.4", "171", ""}}, true);
    // The flag speaks of the first row alone, so it is true although 30 February in the second row
    // is no date. The second row is checked only by comparing the two files.
    row("a day, then one that is none", {{"2024-01-30", "70.2", "170", ""}, {"2024-02-30", "70.4", "171", ""}}, true);
    row("a later day after an earlier", {{"2024-01-29", "70.2", "170", ""}, {"2024-01-30", "70.4", "", ""}}, true);
    // Plain means that the reading took the row, not that the row is good. 49.99 and 272.01 are
    // each one hundredth outside the range of 50 to 272 cm, and both readings must refuse them
    // alike.
    row("short height, refused", {{"2024-01-30", "70.2", "49.99", ""}}, true);
    row("tall height, refused", {{"2024-01-30", "70.2", "272.01", ""}}, true);
    row("after today, refused", {{"2024-02-02", "70.2", "170", ""}}, true);
    row("quoted with a separator inside", {{"2024-01-30", "70.2", "170", "\"a,b\""}}, true);
    row("a CR before the line feed", {{"2024-01-30 07:10", "70.2", "170\r"}, {"2024-01-31", "70.4", "171", "20\r"}}, true);

    // From here on the plain reading must decline the row and leave it to the general one. That
    // says nothing about the row being bad: a date with the day first, for one, is only of another
    // shape.
    row("hour 24", {{"2024-01-30 24:00", "70.2", "170", ""}}, false);
    row("second 61", {{"2024-01-30 07:10:61", "70.2", "170", ""}}, false);
    row("30 February", {{"2024-02-30", "70.2", "170", ""}}, false);
    row("year 1899", {{"1899-12-31", "70.2", "170", ""}}, false);
    row("one-digit month", {{"2024-1-30", "70.2", "170", ""}}, false);
    row("mixed separators", {{"2024-01/30", "70.2", "170", ""}}, false);
    row("one-digit hour", {{"2024/01/30 7:10", "70.2", "170", ""}}, false);
    row("lower-case t", {{"2024-01-30t07:10", "70.2", "170", ""}}, false);
    row("fraction of a second", {{"2024-01-30 07:10:00.250", "70.2", "170", ""}}, false);
    row("in UTC", {{"2024-01-30T22:10:00Z", "70.2", "170", ""}}, false);
    row("with an offset", {{"2024-01-30T07:10:00+09:00", "70.2", "170", ""}}, false);
    row("day first", {{"30.01.2024", "70.2", "170", ""}}, false);
    row("compact", {{"20240130", "70.2", "170", ""}}, false);
    row("no date", {{"", "70.2", "170", ""}}, false);
    row("no weight", {{"2024-01-30", "", "170", ""}}, false);
    row("weight 0", {{"2024-01-30", "0", "170", ""}}, false);
    row("weight 500", {{"2024-01-30", "500", "170", ""}}, false);
    row("weight above 500", {{"2024-01-30", "500.004", "170", ""}}, false);
    row("negative weight", {{"2024-01-30", "-70", "170", ""}}, false);
    row("weight with its unit", {{"2024-01-30", "154.8 lb", "170", ""}}, false);
    row("weight with an exponent", {{"2024-01-30", "7.02e1", "170", ""}}, false);
    row("a lone full stop", {{"2024-01-30", ".", "170", ""}}, false);
    row("height with its unit", {{"2024-01-30", "70.2", "1.70m", ""}}, false);
    // What an unquoted 70,4 becomes in a table separated by commas: five cells under four names.
    row("one cell too many", {{"2024-01-30", "70", "4", "170", "21"}}, false);
    row("a separator after the last cell", {{"2024-01-30", "70.2", "170", "20", ""}}, false);
    row("a quote inside a cell", {{"2024-01-30", "70.2", "170", "5'10\""}}, false);
    row("an escaped quote", {{"2024-01-30", "70.2", "170", "\"a \"\"b\"\"\""}}, false);
    row("text after a closing quote", {{"\"2024-01-30\"x", "70.2", "170", ""}}, false);
    row("full-width digits", {{"２０２４-01-30", "70.2", "170", ""}}, false);

    // With semicolons between the cells, 70,2 needs no quotes and is still plain. Here the hour
    // may have one digit, unlike the hour in a date cell above.
    QTest::newRow("time column")
        << QByteArray("Date;Time;Weight") << ';' << Rows{{"2024/01/30", "7:10", "70,2"}} << true;
    QTest::newRow("time column with seconds")
        << QByteArray("Date;Time;Weight") << ';' << Rows{{"2024-01-30", "07:10:59", "70"}} << true;
    QTest::newRow("time column left empty")
        << QByteArray("Date;Time;Weight") << ';' << Rows{{"2024-01-30", "", "70"}} << true;
    // The date brings its own time, so the time cell's text doesn't keep the row from being plain.
    QTest::newRow("time column beside a date's own time")
        << QByteArray("Date;Time;Weight") << ';' << Rows{{"2024-01-30 06:00", "nonsense", "70"}} << true;
    QTest::newRow("time column, afternoon")
        << QByteArray("Date;Time;Weight") << ';' << Rows{{"2024-01-30", "7:10 PM", "70"}} << false;
    QTest::newRow("time column, hour 24")
        << QByteArray("Date;Time;Weight") << ';' << Rows{{"2024-01-30", "24:00", "70"}} << false;
    QTest::newRow("time column, not a time")
        << QByteArray("Date;Time;Weight") << ';' << Rows{{"2024-01-30", "morning", "70"}} << false;
    QTest::newRow("tabs, weight first")
        << QByteArray("Weight\tHeight\tDate") << '\t' << Rows{{"70.2", "170", "2024-01-30 07:10"}} << true;
    // The header names no unit and both heights are below 3, so the unit comes from the values of
    // the whole column. Both readings must apply it alike.
    QTest::newRow("height in metres by its values")
        << QByteArray("Date,Weight,Height") << ',' << Rows{{"2024-01-30", "70.2", "1.705"}, {"2024-01-31", "70", "1.7"}}
        << true;
}

void TestPlainRow::sameAsGeneral()
{
    QFETCH(QByteArray, header);
    QFETCH(char, separator);
    QFETCH(Rows, rows);
    QFETCH(bool, plain);

    const QByteArray table = tableOf(header, separator, rows, false);
    const QByteArray blanked = tableOf(header, separator, rows, true);
    // Blanks add no lines, so even the line numbers in the texts must agree.
    QCOMPARE(rowsOf(table), rowsOf(blanked));

    // The plain reading took the first row as it is, and left it with blanks.
    const TableColumns columns = TableColumns::find(QString::fromLatin1(header).split(QLatin1Char(separator)));
    std::optional<PlainRow> reader = PlainRow::of(columns, separator);
    QVERIFY(reader);
    // The lines as the table's reader hands them on: without their line end, CR LF or LF.
    const auto secondLine = [](const QByteArray& text) {
        // Index 1 is the first row after the header; it exists because each data set has at least
        // one row.
        const QByteArray line = text.split('\n')[1];
        return line.endsWith('\r') ? line.chopped(1) : line;
    };
    // An empty plan for the direct calls, with the same today as the files were read with.
    ImportPlan taken(ImportPlan::Source::Table, QString(), kToday);
    QCOMPARE(reader->read(secondLine(table), 2, taken), plain);
    QVERIFY(!reader->read(secondLine(blanked), 2, taken));
    // Both calls were given the same plan, so the count also shows that a declined line left
    // nothing behind: one row if the plain line was taken, otherwise none.
    QCOMPARE(taken.rowCount(), plain ? 1 : 0);
}

void TestPlainRow::sameAsGeneralInLargeTable()
{
    // Some megabytes, read in parts at once where there are cores for it,
    // plain rows among others, refused ones and lines that are no rows.
    const QList<QByteArrayList> shapes = {{"2023-%1 07:%2:05", "70.%2", "170.5", "20"},
                                          {"\"2023-%1 07:%2\"", "\"71.%2\"", "\"\"", "\"x\""},
                                          {"2023/%1", "72,%2", "171", ""},
                                          {"2023-%1T23:%2", "0", "170", ""},
                                          {"%1.2023", "73.%2", "170", ""},
                                          {"2023-%1", "74.%2 kg", "170", ""},
                                          {"2023-%1 07:%2", "75.%2", "49", ""},
                                          {"2023-%1", "76.%2", "170", "a", "b"},
                                          {"#2023-%1", "77", "170", ""}};
    Rows rows;
    for (int i = 0; i < 60000; ++i) {
        // 200 rows share a day, so 60000 rows span 300 days, from 2023-01-01 to 2023-10-27, all
        // before kToday.
        const QDate day = QDate(2023, 1, 1).addDays(i / 200);
        // Index 4 of shapes is the one written as %1.2023, so it needs day and month in that
        // order; the others take month and day. The 4 and the 9 must follow any change to the
        // list.
        const QByteArray date = day.toString(i % 9 == 4 ? QStringLiteral("dd.MM") : QStringLiteral("MM-dd")).toLatin1();
        // Runs from 10 to 59: two digits each time, so it fits both as a minute and as the
        // decimals of a weight.
        const QByteArray minute = QByteArray::number(10 + i % 50);
        QByteArrayList cells;
        // replace() changes the array it is called on, so each cell is copied first and the shape
        // stays usable for the next round.
        for (const QByteArray& cell : shapes[i % shapes.size()])
            cells << QByteArray(cell).replace("%1", date).replace("%2", minute);
        rows << cells;
    }
    const QByteArray header = "Date,Weight,Height,Fat";
    const QStringList read = rowsOf(tableOf(header, ',', rows, false));
    // Only the comment shape, index 8 of 9, gives no row: 60000 / 9 is 6666 in whole numbers,
    // which leaves 53334. Refused rows count as rows.
    QCOMPARE(read.size(), 60000 - 60000 / 9);
    QCOMPARE(read, rowsOf(tableOf(header, ',', rows, true)));
}

void TestPlainRow::readsOnlyWhatItCan_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<bool>("plain");

    QTest::newRow("kilograms") << "Date,Weight (kg),Height" << true;
    QTest::newRow("pounds") << "Date,Weight (lb),Height" << false;
    QTest::newRow("a unit column") << "Date,Weight,Unit" << false;
    QTest::newRow("an offset column") << "Date,Weight,Offset" << false;
    QTest::newRow("a long table") << "Date,Metric,Value" << false;
}

void TestPlainRow::readsOnlyWhatItCan()
{
    QFETCH(QString, header);
    QFETCH(bool, plain);
    const TableColumns columns = TableColumns::find(header.split(u','));
    // Makes sure the columns needed were found, so that a missing reader below is due to the kind
    // of table and not to an incomplete header.
    QVERIFY(columns.complete());
    QCOMPARE(PlainRow::of(columns, ',').has_value(), plain);
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestPlainRow)
#include "tst_plainrow.moc"
