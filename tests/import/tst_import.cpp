/*
 * Runs weight files through ImportSource::read and checks what comes out: the rows, the detected
 * source and date order, the ImportError for a file refused as a whole, or the bytes that reach
 * the log. A read gives an ImportPlan; compare consumes it, sets it against the log's history and
 * gives an ImportComparison. From there rows are ticked and handed to put, or the plan is taken
 * back, changed and compared again. The tests share m_dir, which init makes anew for each data
 * row, and a fixed today. Their input is fixtures, bytes written into m_dir, or a ZIP file built
 * by writeZip.
 */
#include "HistoryFolder.h"
#include "ImportComparison.h"
#include "ImportEntries.h"
#include "Hundredths.h"
#include "ImportError.h"
#include "ImportSource.h"
#include "SourceFile.h"
#include "TestFiles.h"
#include "TokyoOptions.h"

#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

#include <memory>

using Status = ImportPlan::Status;
using Source = ImportPlan::Source;
using Kind = ImportError::Kind;

// Without these declarations the enums could not be stored in a QVariant, which is how addColumn
// and QFETCH pass them from a _data function to its test. They have to stand outside the anonymous
// namespace.
Q_DECLARE_METATYPE(ImportPlan::Source)
Q_DECLARE_METATYPE(ImportPlan::DateOrder)
Q_DECLARE_METATYPE(ImportError::Kind)

namespace {

// Given to the readers through options(), so a row counts as lying in the future by this day and
// not by the clock of the machine that runs the tests.
const QDate kToday(2024, 2, 1);

// BRELVIK_IMPORT_FIXTURES must be a string literal, because the compiler joins it with the "/"
// beside it. The name is taken as Latin-1, so keep fixture names to that.
QString fixture(const char* name)
{
    return QStringLiteral(BRELVIK_IMPORT_FIXTURES "/") + QString::fromLatin1(name);
}

// A ZIP file at path holding the named entries, deflated.
void writeZip(const QString& path, const QList<std::pair<QByteArray, QByteArray>>& entries)
{
    int error = 0;
    // The two flags together make the archive if it is absent and drop whatever an existing one
    // held, so the entries are exactly the ones given.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(archive);
    for (const auto& [name, bytes] : entries) {
        // The final 0 tells libzip not to free the memory: the bytes stay with the caller's list,
        // which has to outlive zip_close.
        zip_source_t* source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        QVERIFY(source);
        // Once added, the source belongs to the archive, so it is not freed here. The result is
        // the new entry's index, hence 0 is a success and a negative number a failure.
        QVERIFY(zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) >= 0);
    }
    // The buffers are read when the archive is written.
    QCOMPARE(zip_close(archive), 0);
}

} // namespace

class TestImport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void files_data();
    void files();
    void largeTable_data();
    void largeTable();
    void dateOrderAsked();
    void healthZip();
    void wholeFileRefused_data();
    void wholeFileRefused();
    void vanishedOrChanged_data();
    void vanishedOrChanged();
    void cancelled();

    void againstTheLog();
    void conflictCopy();

private:
    ImportOptions options() const;
    // The plan of path, compared with an empty log and a main dialog height of 170 cm.
    ImportComparison planOf(const QString& path);
    // The ImportError that reading path throws, or nothing when the read ends without one. Another
    // type of exception is not caught and goes on to the caller.
    std::optional<ImportError> errorOf(const QString& path, const ImportOptions& options);

    std::unique_ptr<HistoryFolder> m_dir;
};

// Qt Test calls this before each data row, not just once for each function. If the check fails,
// the test function is not run for that row, so tests may use m_dir without checking it.
void TestImport::init()
{
    m_dir = std::make_unique<HistoryFolder>();
    QVERIFY(m_dir->isValid());
}

void TestImport::cleanup()
{
    // Cleanup runs after a failed row as well, so the folder object is let go here whichever check
    // a test stopped at.
    m_dir.reset();
}

// Gives a new object at each call, so a test can set progress or cancel on its own copy without
// touching the reads of other tests.
ImportOptions TestImport::options() const
{
    return tokyoOptions(kToday);
}

ImportComparison TestImport::planOf(const QString& path)
{
    std::optional<ImportPlan> plan = ImportSource::read(path, options());
    // QVERIFY ends in a plain return, which does not fit a function with a return value, so a
    // missing plan ends the whole run here. A file refused as a whole does not get this far: its
    // ImportError leaves through read.
    if (!plan)
        qFatal("no plan");
    const auto history = m_dir->historyOf(QByteArray());
    // compare takes the plan over, hence the move; plan is not to be used after this. The 170
    // stands in for rows that have no height from elsewhere, which is why it shows up in so many
    // expected entries.
    return std::move(*plan).compare(*history, 170);
}

std::optional<ImportError> TestImport::errorOf(const QString& path, const ImportOptions& options)
{
    try {
        ImportSource::read(path, options);
    } catch (const ImportError& e) {
        return e;
    }
    return std::nullopt;
}

void TestImport::files_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Source>("source");
    QTest::addColumn<ImportPlan::DateOrder>("order");
    // One string for each row in file order: the line it starts on, date, time (--:-- when the
    // file gives none), weight in kg, height in cm, and the outcome. A further reading of a day
    // already taken is "second" and shows height 0. A refused row has just its line and reason.
    QTest::addColumn<QStringList>("entries");

    using Order = ImportPlan::DateOrder;
    // Quoted fields, a comma and a line break inside one, UTF-8 in a comment.
    QTest::newRow("openScale") << fixture("openscale.csv") << Source::Table << Order::NotNeeded
                               << QStringList{"L2 2024-01-29 07:31 70.4 170 added", "L3 2024-01-30 07:12 70.25 170 added",
                                              "L4 2024-01-30 21:40 71 0 second", "L5 2024-01-31 06:58 70 170 added"};
    QTest::newRow("quotes in quotes, a field over two lines")
        << fixture("quoted.csv") << Source::Table << Order::NotNeeded
        << QStringList{"L2 2024-01-30 --:-- 70.1 170 added", "L3 2024-01-31 --:-- 70 170 added"};
    // Newest first, CR LF, a blank line, a unit in the header.
    QTest::newRow("a scale service") << fixture("withings.csv") << Source::Table << Order::NotNeeded
                                     << QStringList{"L2 2024-01-31 07:10 70.25 170 added",
                                                    "L3 2024-01-30 07:02 70.5 170 added",
                                                    "L5 2024-01-29 06:55 70.8 170 added"};
    // CP932, date and time in columns of their own, full-width digits, a
    // comma decimal, a height that goes on to the later rows.
    QTest::newRow("Japanese, CP932") << fixture("japanese-cp932.csv") << Source::Table << Order::NotNeeded
                                     << QStringList{"L2 2024-01-29 07:05 70.3 170.5 added",
                                                    "L3 2024-01-30 06:50 70.1 170.5 added",
                                                    "L4 2024-01-31 07:10 70 170.5 added"};
    // The order is settled by the file itself: 29, 30 and 31 cannot be months, so the dates fit
    // day first alone. The pounds file below is settled the same way, the other way round.
    QTest::newRow("UTF-8 with BOM, semicolons, day first")
        << fixture("european-bom.csv") << Source::Table << Order::DayFirst
        << QStringList{"L2 2024-01-29 --:-- 70.4 170.5 added", "L3 2024-01-30 07:15 70.25 170.5 added",
                       "L4 2024-01-31 07:05 70 170.5 added"};
    // Pounds are expected as kilograms rounded to hundredths. For example 154.8 lb × 0.45359237 =
    // 70.216, which is shown as 70.22.
    QTest::newRow("pounds, month first") << fixture("us-pounds.csv") << Source::Table << Order::MonthFirst
                                         << QStringList{"L2 2024-01-29 --:-- 70.4 170 added",
                                                        "L3 2024-01-30 19:10 70.22 170 added",
                                                        "L4 2024-01-31 06:40 70 170 added"};
    // UTC is put on Tokyo's clock, another offset stays as written.
    QTest::newRow("TSV, ISO with zones") << fixture("iso-zones.tsv") << Source::Table << Order::NotNeeded
                                         << QStringList{"L2 2024-01-31 07:10 70.2 170.2 added",
                                                        "L3 2024-01-30 07:10 70.4 0 second",
                                                        "L4 2024-01-30 07:00 70.3 170.2 added"};
    QTest::newRow("bad rows") << fixture("bad-rows.csv") << Source::Table << Order::NotNeeded
                              << QStringList{QStringLiteral("L2 refused 体重が 0 です"),
                                             QStringLiteral("L3 refused 体重が負の値です"),
                                             QStringLiteral("L4 refused 体重が 500 kg を超えています"),
                                             QStringLiteral("L5 refused 未来の日付です"),
                                             QStringLiteral("L6 refused 日付が読み取れません（2024-02-30）"),
                                             QStringLiteral("L7 refused 体重が読み取れません（abc）"),
                                             QStringLiteral("L8 refused 体重がありません"),
                                             QStringLiteral("L9 refused 日付がありません"),
                                             QStringLiteral("L10 refused 単位が読み取れません（st）"),
                                             "L11 2024-01-26 --:-- 70.6 170 added"};
    // kg and lb, a height in feet that counts from its day on, other records passed over.
    QTest::newRow("Apple Health export.xml")
        << fixture("export.xml") << Source::HealthExport << Order::NotNeeded
        << QStringList{"L40 2024-01-29 07:10 70.4 170 added", "L41 2024-01-30 07:05 70.22 170.69 added",
                       "L45 2024-01-31 06:50 70.2 170.69 added", "L46 2024-01-31 20:00 71 0 second"};
}

// Source and date order are compared before the rows. A failed QCOMPARE leaves the function, so a
// wrongly detected format is reported as that and not as a difference in the entries.
void TestImport::files()
{
    QFETCH(QString, file);
    QFETCH(Source, source);
    QFETCH(ImportPlan::DateOrder, order);
    QFETCH(QStringList, entries);
    const ImportComparison plan = planOf(file);
    QCOMPARE(plan.read().source(), source);
    QCOMPARE(plan.read().dateOrder(), order);
    QCOMPARE(entriesOf(plan), entries);
}

void TestImport::largeTable_data()
{
    QTest::addColumn<int>("quotedAt"); // the row whose quoted note goes on over two lines; 0 for none

    QTest::newRow("read in parts at once") << 0;
    // From there on the rest is read by one reader, and nothing is taken twice.
    QTest::newRow("a quoted field over two lines late in it") << 25000;
}

void TestImport::largeTable()
{
    QFETCH(int, quotedAt);
    // Some megabytes of rows, a day each from 1950 on, read in parts by
    // several threads: every row with its own line number, in file order.
    constexpr int kRows = 30000;
    // Semicolons part the fields so that the decimal commas of the weights, such as 60,5, can
    // stand without quotes.
    QByteArray table = "Date;Weight (kg);Note\n";
    // 30000 days from here end on 2012-02-19. All of these rows therefore lie before kToday, and
    // before the closing row of 2020, which has to be the last date.
    const QDate first(1930, 1, 1);
    int line = 1;
    QMap<int, QString> expected; // by row
    int refused = 1; // the long line below
    for (int i = 0; i < kRows; ++i) {
        // Counted before the row is built, so line is where the row starts. Row i starts on line i
        // + 2, and on i + 3 once the quoted note has taken up an extra line.
        ++line;
        const QDate day = first.addDays(i);
        QByteArray weight = QByteArray::number(60 + i % 10) + ",5";
        // True for rows 5, 9978, 19951 and 29924, so bad weights are spread from the start to the
        // end of the table. With the long line, refused comes to 5.
        if (i % 9973 == 5) {
            weight = "x";
            ++refused;
            expected.insert(i, QStringLiteral("L%1 refused 体重が読み取れません（x）").arg(line));
        } else if (i % 7919 == 0) {
            // Samples the good rows 0, 7919, 15838 and 23757. Row 7919 has the weight 69,5, which
            // is 6950 in hundredths of a kilogram. None of these is also a bad row.
            expected.insert(i, QStringLiteral("L%1 %2 --:-- %3 170 added").arg(line).arg(day.toString(Qt::ISODate))
                                   .arg(QString::fromLatin1(HundredthsText((60 + i % 10) * 100 + 50))));
        }
        table += day.toString(Qt::ISODate).toLatin1() + ';' + weight + ';';
        // A quotedAt of 0 stands for no quoted note, so the second condition keeps row 0 from
        // getting one.
        if (i == quotedAt && quotedAt > 0) {
            table += "\"first line\nsecond line\"";
            ++line;
        } else {
            table += "a note of some length on every row, so that the file runs to some megabytes";
        }
        table += '\n';
    }
    // A line far too long for a row, and the rows after it.
    ++line;
    // The line starts like an ordinary row, but its length must decide: the entry is expected to
    // be refused as LineTooLong, not for its date in the future, and 2200 must not become the last
    // date.
    table += "2200-01-01;" + QByteArray(SourceFile::kLongestLine + 100, '7') + '\n';
    const int longLine = line;
    ++line;
    // Shows that reading picks up again at the line after the overlong one, with the right line
    // number.
    table += "2020-01-01;61,5;\n";
    const QString path = m_dir->filePath("large.csv");
    writeBytes(path, table);

    const ImportComparison plan = planOf(path);
    // Refused rows have entries too, the long line among them. That is why the row index can be
    // used directly as the index into entries below.
    QCOMPARE(plan.rowCount(), kRows + 2);
    const QStringList entries = entriesOf(plan);
    for (auto at = expected.cbegin(); at != expected.cend(); ++at)
        QCOMPARE(entries.at(at.key()), at.value());
    QCOMPARE(plan.entry(kRows).line, quint32(longLine));
    QCOMPARE(plan.entry(kRows).reason, ImportPlan::Reason::LineTooLong);
    QCOMPARE(plan.entry(kRows + 1).line, quint32(longLine + 1));
    QCOMPARE(plan.entry(kRows + 1).date, QDate(2020, 1, 1));
    QCOMPARE(plan.counts().refused, refused);
    // 30002 rows less 5 refused leaves 29997 added. A row lost or taken twice where two parts meet
    // would change these totals even if the sampled rows still matched.
    QCOMPARE(plan.counts().added, kRows + 2 - refused);
    QCOMPARE(plan.firstDate(), first);
    QCOMPARE(plan.lastDate(), QDate(2020, 1, 1));
}

// Both readings of these dates are valid, so read leaves the order open: the first row is 3 April
// with the day first and 4 March with the month first.
void TestImport::dateOrderAsked()
{
    std::optional<ImportPlan> plan = ImportSource::read(fixture("ambiguous.csv"), options());
    QVERIFY(plan);
    QCOMPARE(plan->dateOrder(), ImportPlan::DateOrder::Ambiguous);
    const auto history = m_dir->historyOf(QByteArray());
    // Set before compare, because the log is matched by date and needs the order settled.
    plan->setDateOrder(ImportPlan::DateOrder::DayFirst);
    ImportComparison compared = std::move(*plan).compare(*history, 170);
    QCOMPARE(entriesOf(compared), (QStringList{"L2 2023-04-03 --:-- 70.1 170 added", "L3 2023-05-04 --:-- 70 170 added"}));
    QCOMPARE(compared.firstDate(), QDate(2023, 4, 3));
    QCOMPARE(compared.lastDate(), QDate(2023, 5, 4));
    // Taking the plan back out of the comparison lets the other order be tried without reading the
    // file again. The dates must then follow the new order with no trace of the first answer.
    ImportPlan again = std::move(compared).plan();
    again.setDateOrder(ImportPlan::DateOrder::MonthFirst);
    QCOMPARE(entriesOf(std::move(again).compare(*history, 170)),
             (QStringList{"L2 2023-03-04 --:-- 70.1 170 added", "L3 2023-04-05 --:-- 70 170 added"}));
}

void TestImport::healthZip()
{
    const QString zip = m_dir->filePath("export.zip");
    // The first entry is a decoy: it lies in the same folder and its name also starts with export,
    // but the records have to come from the second one.
    writeZip(zip, {{"apple_health_export/export_cda.xml", "<ClinicalDocument/>"},
                   {"apple_health_export/export.xml", readBytes(fixture("export.xml"))}});
    QList<std::pair<qint64, qint64>> told;
    ImportOptions withProgress = options();
    // The lambda holds a reference to told, so told has to outlive the read that calls it.
    withProgress.progress = [&](qint64 done, qint64 total) { told.append({done, total}); };
    std::optional<ImportPlan> plan = ImportSource::read(zip, withProgress);
    QVERIFY(plan);
    QCOMPARE(plan->source(), Source::HealthZip);
    const auto history = m_dir->historyOf(QByteArray());
    QCOMPARE(entriesOf(std::move(*plan).compare(*history, 170)), (QStringList{"L40 2024-01-29 07:10 70.4 170 added", "L41 2024-01-30 07:05 70.22 170.69 added",
                                            "L45 2024-01-31 06:50 70.2 170.69 added", "L46 2024-01-31 20:00 71 0 second"}));
    // Told of the inflated export.xml, to its end.
    QVERIFY(!told.isEmpty());
    // Both numbers must equal the size of the XML itself. Measured by the packed size of the ZIP
    // file, the total would be a different one.
    QCOMPARE(told.last(), (std::pair<qint64, qint64>(QFileInfo(fixture("export.xml")).size(), QFileInfo(fixture("export.xml")).size())));
    // Nothing is unpacked beside it.
    QCOMPARE(entriesOf(m_dir->path()), (QStringList{"brelvik.csv", "export.zip"}));
}

void TestImport::wholeFileRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("zipEntry"); // when not empty, bytes go into a ZIP file under this name
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("cause"); // checked when not empty

    QTest::newRow("empty") << QByteArray() << QString() << Kind::Empty
                           << QStringLiteral("ファイルが空のため、取り込める行がありません。");
    QTest::newRow("blanks only") << QByteArray("  \r\n\n\t") << QString() << Kind::Empty << QString();
    // The length is given because the bytes contain zeros: without it QByteArray would stop at the
    // first one and keep 8 of the 16.
    QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << QString() << Kind::Binary
                               << QStringLiteral("テキストのファイルではないため、読み取れません。");
    // The literal is split after FE because a hex escape takes in all hex digits that follow, and
    // the d of "date" is one. The length of 10 is the two leading bytes and four two-byte
    // characters.
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE" "d\0a\0t\0e\0", 10) << QString() << Kind::Utf16 << QString();
    QTest::newRow("no weight column") << readBytes(fixture("no-weight.csv")) << QString() << Kind::NoWeightColumn
                                      << QStringLiteral("体重の列が見つかりません（見つかった列：Date、Fat (%)、Steps）。");
    QTest::newRow("no date column") << QByteArray("\"Weight (kg)\";Fat\n70;20\n") << QString() << Kind::NoDateColumn
                                    << QStringLiteral("日付の列が見つかりません（見つかった列：Weight (kg)、Fat）。");
    // The column names must be decoded before they go into the message: the cause is expected to
    // show them as readable text, not as raw bytes.
    QTest::newRow("neither, CP932 names")
        << QByteArray("\x83\x81\x83\x82,\x90\x94\n1,2\n") << QString() << Kind::NoColumns
        << QStringLiteral("日付の列と体重の列が見つかりません（見つかった列：メモ、数）。");
    // No line break follows, so the whole file is one header line over the limit. It has to end as
    // a file without known columns.
    QTest::newRow("a header only cut off") << QByteArray(SourceFile::kLongestLine + 10, 'x') << QString()
                                           << Kind::NoColumns << QString();
    // Well-formed XML with a different root element, so the refusal is about the content and not
    // about broken XML as in the row below.
    QTest::newRow("XML of something else") << QByteArray("<?xml version=\"1.0\"?>\n<html><body/></html>\n")
                                           << QString() << Kind::NotHealthExport << QString();
    // 2400 must stay below the size of the fixture: first() requires that many bytes, and the cut
    // has to fall before the end of the document.
    QTest::newRow("export.xml cut short") << readBytes(fixture("export.xml")).first(2400) << QString()
                                          << Kind::XmlBroken << QString();
    QTest::newRow("ZIP without export.xml") << QByteArray("<ClinicalDocument/>") << QStringLiteral("export_cda.xml")
                                            << Kind::ZipWithoutExport
                                            << QStringLiteral("ZIP ファイルの中に export.xml がありません。");
    // 16 MiB of blanks pack into a few kilobytes: no export packs like that.
    QTest::newRow("zip bomb") << "<HealthData>" + QByteArray(16 << 20, ' ') + "</HealthData>"
                              << QStringLiteral("apple_health_export/export.xml") << Kind::ZipTooLarge << QString();
    // Starts with the signature of a ZIP entry, so it is treated as a ZIP file that cannot be
    // opened rather than as some other binary file.
    QTest::newRow("not really a ZIP file") << QByteArray("PK\x03\x04 and then nothing of a zip") << QString()
                                           << Kind::ZipBroken << QString();
}

void TestImport::wholeFileRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, zipEntry);
    QFETCH(Kind, kind);
    QFETCH(QString, cause);
    // The name has no extension, so what the file is can be told from its bytes alone.
    const QString path = m_dir->filePath("records");
    if (zipEntry.isEmpty())
        writeBytes(path, bytes);
    else
        writeZip(path, {{zipEntry.toUtf8(), bytes}});
    const std::optional<ImportError> error = errorOf(path, options());
    QVERIFY(error);
    QCOMPARE(error->kind(), kind);
    // The error names the file that was asked for. For a ZIP file that is the archive, not the
    // entry inside it.
    QCOMPARE(error->file(), path);
    if (!cause.isEmpty())
        QCOMPARE(error->cause(), cause);
}

void TestImport::vanishedOrChanged_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("remove");
    QTest::addColumn<Kind>("kind");

    QTest::newRow("table removed") << "withings.csv" << true << Kind::Vanished;
    QTest::newRow("table written to") << "withings.csv" << false << Kind::Changed;
    QTest::newRow("export.xml removed") << "export.xml" << true << Kind::Vanished;
    QTest::newRow("export.xml written to") << "export.xml" << false << Kind::Changed;
}

// The progress callback serves as the way in: read calls it while at work, so the file is removed
// or lengthened in the middle of the read and not before it.
void TestImport::vanishedOrChanged()
{
    QFETCH(QString, file);
    QFETCH(bool, remove);
    QFETCH(Kind, kind);
    const QString path = m_dir->filePath(file);
    // Works on a copy, since the test deletes or changes the file and the fixture is needed again
    // by other rows.
    QVERIFY(QFile::copy(fixture(file.toLatin1().constData()), path));
    {
        // Any change after this shows in the file's time.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite) && f.setFileTime(QDateTime(QDate(2024, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime));
    }
    ImportOptions meanwhile = options();
    bool done = false;
    meanwhile.progress = [&](qint64, qint64) {
        // Progress can be reported many times in one read, but the file is to be touched once.
        if (done)
            return;
        done = true;
        if (remove) {
            QFile::remove(path);
        } else {
            // The file object closes at the end of this block, so the added byte is written out
            // before the reader carries on.
            QFile f(path);
            if (f.open(QIODevice::Append))
                f.write("\n");
        }
    };
    const std::optional<ImportError> error = errorOf(path, meanwhile);
    // Checked ahead of the error, so that a read which never reported progress is told apart from
    // one that missed the change.
    QVERIFY(done);
    QVERIFY(error);
    QCOMPARE(error->kind(), kind);
}

void TestImport::cancelled()
{
    // Set before the read starts. A cancelled read gives no plan and throws no ImportError, which
    // is how callers tell it from a refused file. The options hold just a pointer, so the flag
    // must outlive the read.
    std::atomic<bool> cancel = true;
    ImportOptions stopped = options();
    stopped.cancel = &cancel;
    QVERIFY(!ImportSource::read(fixture("openscale.csv"), stopped));
}

void TestImport::againstTheLog()
{
    // A log line holds its number, date, time, height, weight and BMI: 70.5 / 1.7² = 24.394. The
    // log has the 28th and the 30th, so the file's 29th falls between two records.
    const QByteArray before = ",1,2024_01_28,07:00,170,70.5,24.394\r\n,2,2024_01_30,07:20,170,70.3,24.325\r\n";
    for (const bool replace : {false, true}) {
        const auto history = m_dir->historyOf(before);
        std::optional<ImportPlan> plan = ImportSource::read(fixture("openscale.csv"), options());
        QVERIFY(plan);
        // A fallback of 0 gives no height, so the 170 in the entries has to come from the log or
        // the file.
        ImportComparison compared = std::move(*plan).compare(*history, 0);
        QCOMPARE(entriesOf(compared), (QStringList{"L2 2024-01-29 07:31 70.4 170 added", "L3 2024-01-30 07:12 70.25 170 differs",
                                                   "L4 2024-01-30 21:40 71 0 second", "L5 2024-01-31 06:58 70 170 added"}));
        // Log rows count from 0, so the record of the 30th, numbered 2 in the log, is row 1.
        QCOMPARE(compared.entry(1).logRow, 1);
        const ImportPlan::Counts counts = compared.counts();
        QCOMPARE(counts.added, 2);
        QCOMPARE(counts.differs, 1);
        QCOMPARE(counts.second, 1);
        QCOMPARE(counts.inLog + counts.refused, 0);

        // Added rows are ticked already by the comparison. With false, the 29th and the 31st are
        // put; with true, the 30th goes along and replaces its day.
        compared.tickAllDiffering(replace);
        // The rows in the result are places in the log after the write. The 29th goes in at 1 and
        // moves the 30th to 2, so without replacing, the list is 1 and 3.
        const LogHistory::PutResult result = history->put(compared.records(), compared.fallbackHeightCm());
        // The ticked rows are the records given.
        QCOMPARE(result.rows, replace ? (QList<qsizetype>{1, 2, 3}) : (QList<qsizetype>{1, 3}));
        // Numbered 3 in both cases, though it was 2 before: records after an inserted day are
        // numbered anew even if their content stays.
        const QByteArray day30 = replace ? ",3,2024_01_30,07:12,170,70.25,24.308\r\n" : ",3,2024_01_30,07:20,170,70.3,24.325\r\n";
        QCOMPARE(readBytes(m_dir->logPath()), ",1,2024_01_28,07:00,170,70.5,24.394\r\n,2,2024_01_29,07:31,170,70.4,24.360\r\n"
                                                  + day30 + ",4,2024_01_31,06:58,170,70,24.221\r\n");
        // One change, taken back at once.
        history->undo();
        // Undo has to bring back the old numbering too. That nothing is left to undo shows that
        // the put, several records in one go, was a single step.
        QCOMPARE(readBytes(m_dir->logPath()), before);
        QVERIFY(!history->canUndo());
    }
}

void TestImport::conflictCopy()
{
    const QByteArray log = ",1,2024_01_28,07:00,170,70.5,24.394\r\n,2,2024_01_29,07:31,170,70.4,24.360\r\n";
    // The other computer added the 30th and wrote the 29th anew; a note of the user's is in it too.
    const QByteArray copy = ",1,2024_01_28,07:00,170,70.5,24.394\r\n,2,2024_01_29,07:40,170,70.6,24.429\r\n"
                            "\x83\x81\x83\x82\r\n,3,2024_01_30,07:10,\x82\x50\x82\x56\x82\x4f,70.2,24.291\r\n";
    // The name differs from the log's own, and the file must still be recognised as a log in the
    // program's own format.
    const QString path = m_dir->filePath("brelvik.sync-conflict-20240131-071000-ABCDEFG.csv");
    writeBytes(path, copy);
    const auto history = m_dir->historyOf(log);
    std::optional<ImportPlan> plan = ImportSource::read(path, options());
    QVERIFY(plan);
    QCOMPARE(plan->source(), Source::BrelvikLog);
    ImportComparison compared = std::move(*plan).compare(*history, 0);
    // The note is refused but still counts as a line, so the record after it is on L4. That
    // record's height is in full-width digits and has to be read as 170.
    QCOMPARE(entriesOf(compared), (QStringList{"L1 2024-01-28 07:00 70.5 170 in log", "L2 2024-01-29 07:40 70.6 170 differs",
                                               QStringLiteral("L3 refused 記録の形ではありません（メモ）"),
                                               "L4 2024-01-30 07:10 70.2 170 added"}));
    compared.tickAllDiffering(true);
    history->put(compared.records(), compared.fallbackHeightCm());
    // The 29th is replaced in its place, the 30th is added with its height in plain digits, and
    // the other computer's note does not get into this log.
    QCOMPARE(readBytes(m_dir->logPath()), ",1,2024_01_28,07:00,170,70.5,24.394\r\n,2,2024_01_29,07:40,170,70.6,24.429\r\n"
                                              ",3,2024_01_30,07:10,170,70.2,24.291\r\n");
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
