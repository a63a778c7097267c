// The readers of other programs' exports apart from tables: JSON lists of
// records, Apple Health's export.xml with pieces too large to hold, and how
// a file that is none of them, or a row that does not read, is told.
#include "HealthImport.h"
#include "HistoryFolder.h"
#include "ImportComparison.h"
#include "Hundredths.h"
#include "ImportError.h"
#include "ImportSource.h"
#include "JsonImport.h"
#include "LegacyText.h"
#include "TestFiles.h"
#include "XmlTokenBound.h"
#include "TokyoOptions.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>

using Source = ImportPlan::Source;
using Kind = ImportError::Kind;

// The data tables below hold these two enums as columns, and a column's values travel through the
// meta-type system, so both types are declared to it here, outside any namespace, before a test
// fetches one.
Q_DECLARE_METATYPE(ImportPlan::Source)
Q_DECLARE_METATYPE(ImportError::Kind)

namespace {

// The readings in the tables lie in late January 2024, before this day. A record of 2024-02-02 is
// one day past it and is expected to be refused as being in the future.
const QDate kToday(2024, 2, 1);

// The folder comes from a macro that must expand to a string literal, since it is joined to the
// slash at compile time.
QString fixture(const char* name)
{
    return QStringLiteral(BRELVIK_IMPORT_FIXTURES "/") + QString::fromLatin1(name);
}

// "L3 2024-01-30 07:12 70.25 170 added", "L4 refused 体重が…（abc）".
QStringList entriesOf(const ImportComparison& plan)
{
    QStringList entries;
    // Entries come out in the plan's own order, which the expected lists rely on: QCOMPARE on two
    // lists fails on a changed order as well as on a changed row.
    for (qsizetype i = 0; i < plan.rowCount(); ++i) {
        const ImportPlan::Entry e = plan.entry(i);
        QString text = QStringLiteral("L%1 ").arg(e.line);
        // A refused row shows its line and its reason alone; its date, weight and height are left
        // out.
        if (e.status == ImportPlan::Status::Refused) {
            text += QStringLiteral("refused ") + e.reasonText();
        } else {
            // Weights and heights are held in hundredths, so 7020 prints as 70.2. A row whose file
            // gave no time of day prints --:-- instead of the clock time it happens to hold.
            text += e.date.toString(Qt::ISODate) + u' ' + (e.timeGiven ? e.time.toString("HH:mm") : QStringLiteral("--:--"))
                + u' ' + QString::fromLatin1(HundredthsText(e.weight)) + u' ' + QString::fromLatin1(HundredthsText(e.height));
            // Of the statuses a row that is taken can have, this is the one told apart here. Such
            // a row prints its height as the plan holds it, so a second reading of 71 kg shows as
            // "71 0 second".
            if (e.status == ImportPlan::Status::SecondReading)
                text += QStringLiteral(" second");
        }
        entries << text;
    }
    return entries;
}

// Apple Health's export around records: the head the phone writes, then records.
QByteArray healthExport(const QByteArray& records)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE HealthData [\n<!ELEMENT HealthData ANY>\n]>\n"
           "<HealthData locale=\"ja_JP\">\n"
        + records + "</HealthData>\n";
}

QByteArray bodyMass(const QByteArray& start, const QByteArray& value, const QByteArray& more = QByteArray())
{
    // What is passed as more goes in right after the closing quote of value, so it has to begin
    // with a space. The record ends with one newline and takes one line of the file unless more
    // holds newlines itself.
    return " <Record type=\"HKQuantityTypeIdentifierBodyMass\" sourceName=\"iPhone\" unit=\"kg\" startDate=\"" + start
        + "\" endDate=\"" + start + "\" value=\"" + value + "\"" + more + "/>\n";
}

} // namespace

// Each slot with a _data partner runs once for every row of that table. Files that should read go
// through planOf and are compared by their entries; files that should be turned away go through
// errorOf and are compared by kind and wording. The two tests of XmlTokenBound at 8 bytes use
// neither and work on bytes in memory.
class TestFormatImport : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs init and cleanup around every row of a table, not once per slot, so a file
    // written for one row is not met by the next.
    void init();
    void cleanup();

    void jsonFiles_data();
    void jsonFiles();
    void noWeightInIt_data();
    void noWeightInIt();
    void notAnExport_data();
    void notAnExport();
    void jsonTooLarge();
    void bytesShownInReasons_data();
    void bytesShownInReasons();

    void secondsKept_data();
    void secondsKept();

    void tokensCut_data();
    void tokensCut();
    void stopPassesNothingAfter();
    void hugePiecesOfExport_data();
    void hugePiecesOfExport();
    void tooLargeToCut_data();
    void tooLargeToCut();

private:
    // The clock is nine hours ahead of UTC: the timestamp 1706566235000 in jsonFiles_data is
    // 22:10:35 on 29 January in UTC and is therefore expected as 07:10 on the 30th.
    ImportOptions options() const;
    // The plan of bytes written to a file, compared with an empty log and a main dialog height of 170 cm.
    ImportComparison planOf(const QByteArray& bytes, const char* name = "records");
    // Gives the error that reading the file throws, or nothing when no ImportError comes, so
    // callers check that there is one before they look into it.
    std::optional<ImportError> errorOf(const QString& path);

    std::unique_ptr<HistoryFolder> m_dir;
};

void TestFormatImport::init()
{
    m_dir = std::make_unique<HistoryFolder>();
    // A failure here makes QTest skip the test function for that row, so the tests use m_dir
    // without asking again.
    QVERIFY(m_dir->isValid());
}

void TestFormatImport::cleanup()
{
    m_dir.reset();
}

ImportOptions TestFormatImport::options() const
{
    return tokyoOptions(kToday);
}

// An ImportError passes through here uncaught, so this is for files expected to give a plan;
// errorOf is the one for files that fail.
ImportComparison TestFormatImport::planOf(const QByteArray& bytes, const char* name)
{
    // The default name has no ending, so a test that leaves it as it is has the kind of file told
    // without help from the name.
    const QString path = m_dir->filePath(QString::fromLatin1(name));
    writeBytes(path, bytes);
    // No plan at all ends the whole run: the function has to return a comparison, so it can't
    // leave early the way QVERIFY does.
    std::optional<ImportPlan> plan = ImportSource::read(path, options());
    if (!plan)
        qFatal("no plan");
    // The log is made from no bytes, so no reading of the file finds a day already recorded. The
    // plan is given up to compare as an rvalue and is not used again.
    const auto history = m_dir->historyOf(QByteArray());
    return std::move(*plan).compare(*history, 170);
}

std::optional<ImportError> TestFormatImport::errorOf(const QString& path)
{
    try {
        // The plan is dropped, as only the throwing matters. Exceptions of other types are not
        // caught and go on to the caller.
        ImportSource::read(path, options());
    } catch (const ImportError& e) {
        return e;
    }
    return std::nullopt;
}

void TestFormatImport::jsonFiles_data()
{
    // One column is the file's bytes, the other the rows expected of it. The L number is the line
    // a record is found on, so records written on one line all carry L1.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries");

    // Month first with two digits of year, the time apart; the weight as the account keeps it (no unit written).
    QTest::newRow("Fitbit weight-2024-01-01.json")
        << readBytes(fixture("fitbit-weight.json"))
        << QStringList{"L1 2024-01-31 07:10 154.8 170", "L8 2024-01-30 07:10 155.2 170", "L16 2024-01-29 22:10 155.6 170"};
    // As the Web API gives it, on one line, under a member of an object.
    QTest::newRow("Fitbit, the list under \"weight\"")
        << QByteArray(R"({"weight":[{"bmi":23.54,"date":"2024-01-31","logId":1,"source":"Aria","time":"07:10:00","weight":70.2},)"
                      R"({"bmi":23.6,"date":"2024-01-30","logId":2,"source":"API","time":"07:05:00","weight":70.4}]})")
        << QStringList{"L1 2024-01-31 07:10 70.2 170", "L1 2024-01-30 07:05 70.4 170"};
    // Nanoseconds since 1970 in UTC, on Tokyo's clock; a float's digits rounded.
    QTest::newRow("Google Fit's Takeout") << readBytes(fixture("googlefit-weight.json"))
                                          << QStringList{"L4 2024-01-31 07:10 70.2 170", "L19 2024-01-30 07:10 70.4 170"};
    // ISO with its offset, milliseconds, seconds; a unit in the key, a string for a number.
    QTest::newRow("timestamps and weight_kg")
        << QByteArray("[\n {\"timestamp\": \"2024-01-31T07:10:00+09:00\", \"weight_kg\": 70.2},\n"
                      " {\"timestamp\": 1706566235000, \"weight_kg\": \"70.4\"},\n"
                      " {\"timestamp\": 1706479500, \"weight_kg\": 70.5}\n]\n")
        << QStringList{"L2 2024-01-31 07:10 70.2 170", "L3 2024-01-30 07:10 70.4 170", "L4 2024-01-29 07:05 70.5 170"};
    // By the key, 154.8 lb is 70.216 kg and is kept as 70.22; by the unit member, 155.2 lb is
    // 70.398 kg and is kept as 70.4. The three bytes of the BOM do not spoil the list behind them,
    // and CR LF counts as one line end, which gives L1, L2 and L3.
    QTest::newRow("pounds by key and by a unit, BOM, CR LF")
        << QByteArray("\xEF\xBB\xBF[{\"date\": \"2024-01-31 07:10\", \"weight_lb\": 154.8},\r\n"
                      "{\"date\": \"2024-01-30\", \"weight\": 155.2, \"unit\": \"lbs\"},\r\n"
                      "{\"date\": \"2024-01-29\", \"weight\": 70.1, \"unit\": \"kg\"}]\r\n")
        << QStringList{"L1 2024-01-31 07:10 70.22 170", "L2 2024-01-30 --:-- 70.4 170", "L3 2024-01-29 --:-- 70.1 170"};
    // The height goes on to the later days.
    QTest::newRow("a height with it") << QByteArray(R"([{"date": "2024-01-31", "weight": 70.2},)"
                                                    R"({"date": "2024-01-30", "weight": 70.4, "height_cm": 172.5}])")
                                      << QStringList{"L1 2024-01-31 --:-- 70.2 172.5", "L1 2024-01-30 --:-- 70.4 172.5"};
    QTest::newRow("rows that do not read")
        << QByteArray("[\n{\"date\": \"2024-01-31\", \"weight\": \"abc\"},\n{\"date\": \"someday\", \"weight\": 70},\n"
                      "{\"weight\": 70},\n{\"date\": \"2024-01-29\", \"weight\": 70, \"unit\": \"st\"},\n"
                      "{\"date\": \"2024-01-28\", \"weight\": true},\n{\"date\": \"2024-02-02\", \"weight\": 70},\n"
                      "{\"date\": \"2024-01-27\", \"weight\": 0}\n]")
        << QStringList{QStringLiteral("L2 refused 体重が読み取れません（abc）"), QStringLiteral("L3 refused 日付が読み取れません（someday）"),
                       QStringLiteral("L4 refused 日付がありません"), QStringLiteral("L5 refused 単位が読み取れません（st）"),
                       QStringLiteral("L6 refused 体重が読み取れません（true）"), QStringLiteral("L7 refused 未来の日付です"),
                       QStringLiteral("L8 refused 体重が 0 です")};
    // A second reading of a day and records of other things in the same list.
    QTest::newRow("a day twice, steps among them")
        << QByteArray("[{\"date\":\"2024-01-31T07:10:00+09:00\",\"weight\":70.2},{\"date\":\"2024-01-31\",\"steps\":4000},"
                      "{\"date\":\"2024-01-31T20:00:00+09:00\",\"weight\":71}]")
        << QStringList{"L1 2024-01-31 07:10 70.2 170", "L1 2024-01-31 20:00 71 0 second"};
}

void TestFormatImport::jsonFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    const ImportComparison plan = planOf(bytes, "weight.json");
    // Checked before the rows, so that a file taken by another reader is told as such and not as a
    // difference in entries.
    QCOMPARE(plan.read().source(), Source::Json);
    QCOMPARE(entriesOf(plan), entries);
}

// These files are known for what they are but hold no weight. They must give a plan without rows,
// not an error, which is what sets them apart from the files of notAnExport.
void TestFormatImport::noWeightInIt_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Source>("source");

    QTest::newRow("Fitbit's steps") << readBytes(fixture("fitbit-steps.json")) << Source::Json;
    // Objects with a date but no weight are still records, so the list is accepted and gives no
    // row. In notAnExport_data objects with a name alone are refused.
    QTest::newRow("BMI only") << QByteArray(R"([{"date": "2024-01-31", "bmi": 23.5}, {"date": "2024-01-30", "bmi": 23.6}])")
                              << Source::Json;
    // An empty list counts as an export with nothing in it, while a list of plain numbers is
    // refused.
    QTest::newRow("a month without records") << QByteArray("[]\n") << Source::Json;
    QTest::newRow("Google Fit's steps")
        << QByteArray(R"({"Data Source": "derived:com.google.step_count.delta", "Data Points": [{"fitValue": [{"value": {"intVal": 12}}],)"
                      R"( "dataTypeName": "com.google.step_count.delta", "startTimeNanos": 1706652600000000000}]})")
        << Source::Json;
    // The type of the second record begins with the whole name of the body mass type. It must be
    // compared to its end: matched by its beginning, the index 23.5 would come in as a weight.
    QTest::newRow("a health export of steps only")
        << healthExport(" <Record type=\"HKQuantityTypeIdentifierStepCount\" sourceName=\"iPhone\" unit=\"count\" "
                        "startDate=\"2024-01-29 07:00:00 +0900\" endDate=\"2024-01-29 07:10:00 +0900\" value=\"912\"/>\n"
                        " <Record type=\"HKQuantityTypeIdentifierBodyMassIndex\" sourceName=\"iPhone\" unit=\"count\" "
                        "startDate=\"2024-01-29 07:00:00 +0900\" endDate=\"2024-01-29 07:00:00 +0900\" value=\"23.5\"/>\n")
        << Source::HealthExport;
}

void TestFormatImport::noWeightInIt()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Source, source);
    const ImportComparison plan = planOf(bytes);
    QCOMPARE(plan.read().source(), source);
    QCOMPARE(plan.rowCount(), 0);
    // With no rows there is no first day, and the plan says so with an invalid date.
    QVERIFY(!plan.firstDate().isValid());
}

void TestFormatImport::notAnExport_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("cause");

    QTest::newRow("XML of a web page") << QByteArray("<?xml version=\"1.0\"?>\n<html><body/></html>\n") << Kind::NotHealthExport
                                       << QStringLiteral("ヘルスケアの書き出しデータではない XML のファイルです（最初の要素：html）。");
    // Of the hundred letters of the name twenty are shown, then an ellipsis. That is what keeps
    // the cause within the length notAnExport allows.
    QTest::newRow("XML with a long first name")
        << "<" + QByteArray(100, 'x') + "/>" << Kind::NotHealthExport
        << QStringLiteral("ヘルスケアの書き出しデータではない XML のファイルです（最初の要素：%1…）。").arg(QString(20, u'x'));
    QTest::newRow("JSON settings") << QByteArray(R"({"theme": "dark", "fontSize": 12, "recent": ["a.csv"]})") << Kind::NotJsonRecords
                                   << QStringLiteral("日付と体重の一覧ではない JSON のオブジェクトです。");
    QTest::newRow("JSON list of numbers") << QByteArray("[1, 2, 3]") << Kind::NotJsonRecords
                                          << QStringLiteral("日付と体重の一覧ではない JSON の配列です。");
    QTest::newRow("JSON list of other objects") << QByteArray(R"([{"name": "a"}, {"name": "b"}])") << Kind::NotJsonRecords
                                                << QStringLiteral("日付と体重の一覧ではない JSON の配列です。");
    QTest::newRow("JSON cut short") << QByteArray("[\n{\"date\": \"2024-01-31\",\n\"weight\": 70.2},\n{\"date\": \"2024-")
                                    << Kind::JsonBroken
                                    << QStringLiteral("4行目から先が JSON として読み取れません。書き出しが途中で切れているか、壊れています。");
    // This mark, FF FE 00 00, begins with the two bytes that mark UTF-16, so the longer one has to
    // be looked for first. The length 8 is given because the text holds zero bytes, at the first
    // of which QByteArray would otherwise stop.
    QTest::newRow("UTF-32, little end first") << QByteArray("\xFF\xFE\0\0[\0\0\0", 8) << Kind::Utf32
                                              << QStringLiteral("UTF-32 で書かれたファイルは読み取れません。UTF-8 か Shift_JIS で保存し直してください。");
    QTest::newRow("UTF-32, big end first") << QByteArray("\0\0\xFE\xFF\0\0\0[", 8) << Kind::Utf32
                                           << QStringLiteral("UTF-32 で書かれたファイルは読み取れません。UTF-8 か Shift_JIS で保存し直してください。");
    // The same first two bytes as in UTF-32, but a bracket follows where the two zeros would be,
    // so this has to stay UTF-16.
    QTest::newRow("UTF-16 stays UTF-16") << QByteArray("\xFF\xFE[\0{\0", 6) << Kind::Utf16
                                         << QStringLiteral("UTF-16 で書かれたファイルは読み取れません。UTF-8 か Shift_JIS で保存し直してください。");
}

void TestFormatImport::notAnExport()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Kind, kind);
    QFETCH(QString, cause);
    const QString path = m_dir->filePath("records");
    writeBytes(path, bytes);
    const std::optional<ImportError> error = errorOf(path);
    QVERIFY(error);
    QCOMPARE(error->kind(), kind);
    QCOMPARE(error->cause(), cause);
    // One short line: what the file is, not a list of what it is not.
    QVERIFY(!error->cause().contains(u'\n'));
    // The length counts UTF-16 units, not bytes. On failure the cause itself is printed, so the
    // text that grew too long can be seen.
    QVERIFY2(error->cause().size() <= 60, qPrintable(error->cause()));
}

void TestFormatImport::jsonTooLarge()
{
    // A list that runs on past the bound, held as a sparse file: refused before it is read.
    const QString path = m_dir->filePath("large.json");
    {
        // The block closes the file before errorOf opens it, so everything written is on the disk
        // by then.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The bracket and 71680 blanks are really written, so the file begins as a JSON list
        // would; resize adds the rest.
        QVERIFY(file.write("[" + QByteArray(70 << 10, ' ')) > 0);
        // One byte past the bound is the smallest size refused. The cause shows it rounded, which
        // is why the file's size and the bound both read 64.0 MB.
        QVERIFY(file.resize(ImportError::kMostJsonBytes + 1));
    }
    const std::optional<ImportError> error = errorOf(path);
    QVERIFY(error);
    QCOMPARE(error->kind(), Kind::JsonTooLarge);
    QCOMPARE(error->cause(), QStringLiteral("JSON のファイルが 64.0 MB と大きすぎるため、読み込みませんでした（64.0 MB まで読み込めます）。"));
}

void TestFormatImport::bytesShownInReasons_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("entry");

    // The byte is expected in the reason as the four characters \xff, so the user can see which
    // byte spoils the number.
    QTest::newRow("a table's weight, neither UTF-8 nor CP932")
        << QByteArray("date,weight\n2024-01-31,70.2\xff\n") << QStringLiteral("L2 refused 体重が読み取れません（70.2\\xff）");
    // The first six bytes are two whole characters of UTF-8 and stay readable; the lone 80 after
    // them is written out.
    QTest::newRow("UTF-8 kept, the byte that is none shown")
        << QByteArray("date,weight\n2024-01-31,\xe4\xbd\x93\xe9\x87\x8d\x80\n") << QStringLiteral("L2 refused 体重が読み取れません（体重\\x80）");
    // The bytes 82 A0 are not UTF-8, as 82 can't begin a character there, but they are one kana in
    // CP932. They are shown as that character and not as escapes.
    QTest::newRow("CP932 stays CP932") << QByteArray("date,weight\n2024-01-31,\x82\xa0\n")
                                       << QStringLiteral("L2 refused 体重が読み取れません（あ）");
    // The log's own reader takes any year; nothing weighed then is taken from a file.
    QTest::newRow("a record of a log before 1900")
        << QByteArray(",1,2024_01_30,07:00,170,70.2,24.291\r\n,2,0224_01_30,07:00,170,70.2,24.291\r\n")
        << QStringLiteral("L2 refused 日付が読み取れません（0224_01_30）");
    // The first line makes the file a log, so the second is judged as a line of a log and refused
    // for its shape.
    QTest::newRow("a line of a log that is no record")
        << QByteArray(",1,2024_01_30,07:00,170,70.2,24.291\r\nnote \xfe\xff\r\n") << QStringLiteral("L2 refused 記録の形ではありません（note \\xfe\\xff）");
}

void TestFormatImport::bytesShownInReasons()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, entry);
    const ImportComparison plan = planOf(bytes);
    // Looks for the one row in question, since a file may give others as well: the logs here begin
    // with a record that reads.
    QVERIFY(entriesOf(plan).contains(entry));
}

void TestFormatImport::secondsKept_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // Two readings of a day in one minute, the earlier by its seconds second in
    // the file: it is the day's first reading, as the seconds tell.
    QTest::newRow("Apple Health's startDate")
        << healthExport(bodyMass("2024-01-31 07:10:35 +0900", "70.4") + bodyMass("2024-01-31 07:10:20 +0900", "70.2"));
    QTest::newRow("Fitbit's time") << QByteArray(R"([{"date": "01/31/24", "time": "07:10:35", "weight": 70.4},)"
                                                 R"({"date": "01/31/24", "time": "07:10:20", "weight": 70.2}])");
    // On Tokyo's clock these are 07:10:35 and 07:10:20 on 31 January, the same two times as in the
    // other rows.
    QTest::newRow("Google Fit's nanoseconds")
        << QByteArray(R"({"Data Points": [{"fitValue": [{"value": {"fpVal": 70.4}}], "dataTypeName": "com.google.weight", )"
                      R"("startTimeNanos": 1706652635000000000}, {"fitValue": [{"value": {"fpVal": 70.2}}], )"
                      R"("dataTypeName": "com.google.weight", "startTimeNanos": 1706652620000000000}]})");
    // The second stamp is 07:10:20.999, still before 07:10:35.
    QTest::newRow("timestamps in milliseconds") << QByteArray(R"([{"timestamp": 1706652635000, "weight": 70.4},)"
                                                              R"({"timestamp": 1706652620999, "weight": 70.2}])");
}

void TestFormatImport::secondsKept()
{
    QFETCH(QByteArray, bytes);
    const ImportComparison plan = planOf(bytes);
    QCOMPARE(plan.rowCount(), 2);
    // The plan keeps the order of the file, so entry 0 is the later reading, 70.4 kg, and it is
    // the one marked as second.
    QCOMPARE(plan.entry(0).status, ImportPlan::Status::SecondReading);
    QCOMPARE(plan.entry(1).status, ImportPlan::Status::Added);
    QCOMPARE(plan.entry(1).weight, 7020);
    // The seconds settle which reading comes first, but the time kept is the bare minute: 07:10:20
    // comes out as 07:10.
    QCOMPARE(plan.entry(1).time, QTime(7, 10));
}

void TestFormatImport::tokensCut_data()
{
    QTest::addColumn<QByteArray>("xml");
    // What should come out at a bound of 8. Empty bytes stand for a stream that must stop, and
    // tokensCut then leaves the output uncompared.
    QTest::addColumn<QByteArray>("passed");

    // A bound of 8 bytes a piece.
    QTest::newRow("short pieces pass as they are") << QByteArray("<a b=\"1234\">text<!--c--><![CDATA[x]]><?p q?></a>")
                                                   << QByteArray("<a b=\"1234\">text<!--c--><![CDATA[x]]><?p q?></a>");
    // Eight of the sixteen bytes stay, and the three bytes of an ellipsis mark the value as cut.
    // The attribute after it passes unchanged.
    QTest::newRow("a value, cut with a mark") << QByteArray("<a b=\"0123456789abcdef\" c='x'/>")
                                              << QByteArray("<a b=\"01234567\xE2\x80\xA6\" c='x'/>");
    // Text is cut at eight bytes too, but gets no mark.
    QTest::newRow("text") << QByteArray("<a>0123456789abcdef</a>") << QByteArray("<a>01234567</a>");
    // The eighth byte kept is a hyphen. Right before the closing --> it would make --->, which XML
    // does not allow in a comment, so a blank goes between them.
    QTest::newRow("a comment ending in a hyphen") << QByteArray("<a><!--0123456-89abcdef--></a>")
                                                  << QByteArray("<a><!--0123456- --></a>");
    // The eight bytes kept end in a bracket, and a blank keeps it apart from the closing ]]>.
    QTest::newRow("CDATA") << QByteArray("<a><![CDATA[0123456]]]]]]]]]]]]]]></a>") << QByteArray("<a><![CDATA[0123456] ]]></a>");
    // The target counts towards the bound: the p, the blank and six digits make eight bytes.
    QTest::newRow("an instruction") << QByteArray("<?p 0123456" + QByteArray(20, '?') + ">") << QByteArray("<?p 012345 ?>");
    // Not inside a character or an entity.
    QTest::newRow("UTF-8 kept whole") << QByteArray("<a>0123456\xe4\xbd\x93\xe9\x87\x8d</a>") << QByteArray("<a>0123456\xe4\xbd\x93</a>");
    // The eighth byte falls inside &amp; and the entity is finished before the mark is set, eleven
    // bytes in all. A piece of an entity would make the value unreadable as XML.
    QTest::newRow("an entity kept whole") << QByteArray("<a b=\"012345&amp;6789\"/>") << QByteArray("<a b=\"012345&amp;\xE2\x80\xA6\"/>");
    // Nothing of these can be cut: the stream stops.
    QTest::newRow("a declaration") << QByteArray("<!DOCTYPE a [<!ELEMENT a ANY>]><a/>") << QByteArray();
    // Eleven letters, and a shortened name would be another element, so there is nothing to cut.
    QTest::newRow("a name") << QByteArray("<a><abcdefghijk/></a>") << QByteArray();
    // Each value alone could be cut to eight bytes, but together they still make the tag too
    // large, so the tag as a whole has a bound as well.
    QTest::newRow("a tag of many values") << QByteArray("<a b=\"0123456789\" c=\"0123456789\" d=\"0123456789\" e=\"0123456789\"/>")
                                          << QByteArray();
}

void TestFormatImport::tokensCut()
{
    QFETCH(QByteArray, xml);
    QFETCH(QByteArray, passed);
    QBuffer source(&xml);
    QVERIFY(source.open(QIODevice::ReadOnly));
    XmlTokenBound bound(source, 8);
    const QByteArray out = bound.readAll();
    if (passed.isEmpty()) {
        QVERIFY(bound.tooLarge());
        return;
    }
    QCOMPARE(out, passed);
    // Asked after everything has been read, as the stream finds pieces too large only while it
    // passes them on.
    QVERIFY(!bound.tooLarge());
    // What is passed on is still XML.
    QXmlStreamReader reader(out);
    while (!reader.atEnd())
        reader.readNext();
    // An early end is allowed because the row with the instruction has no root element. Any other
    // error means a cut left broken XML.
    QVERIFY2(!reader.hasError() || reader.error() == QXmlStreamReader::PrematureEndOfDocumentError,
             qPrintable(reader.errorString()));
}

void TestFormatImport::stopPassesNothingAfter()
{
    // The tag grows too large at the very byte where its last value is cut:
    // what follows in the chunk read (or in memory beyond it) is not passed on.
    QByteArray xml("<a b=\"01234567\" c=\"01234567\" d=\"0123456789\"/><z/>");
    QBuffer source(&xml);
    QVERIFY(source.open(QIODevice::ReadOnly));
    XmlTokenBound bound(source, 8);
    // The output ends with the mark of the cut value: neither its closing quote nor the element
    // after it comes through.
    QCOMPARE(bound.readAll(), QByteArray("<a b=\"01234567\" c=\"01234567\" d=\"01234567\xE2\x80\xA6"));
    QVERIFY(bound.tooLarge());
}

void TestFormatImport::hugePiecesOfExport_data()
{
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<QStringList>("entries");

    // Three MiB without a line end, while lines holds about as many bytes in a thousand lines.
    // Between them they show that cutting loses neither the records that follow nor the count of
    // lines.
    const QByteArray big(3 << 20, 'x');
    QByteArray lines;
    for (int i = 0; i < 1000; ++i)
        lines += QByteArray(3000, 'y') + '\n';
    const QByteArray after = bodyMass("2024-01-31 07:10:00 +0900", "70.2");
    // Lines 5 to 7 hold what comes before the records.
    QTest::newRow("a note of a record not read")
        << " <Record type=\"HKQuantityTypeIdentifierStepCount\" unit=\"count\" value=\"1\" startDate=\"2024-01-29 07:00:00 +0900\" note=\""
            + big + "\"/>\n" + after
        << QStringList{"L7 2024-01-31 07:10 70.2 170"};
    QTest::newRow("a note of lines in a record read")
        << bodyMass("2024-01-30 07:10:00 +0900", "70.4", " note=\"" + lines + "\"") + after
        << QStringList{"L1006 2024-01-30 07:10 70.4 170", "L1007 2024-01-31 07:10 70.2 170"};
    // The cut value must not pass for a number, or 70.44 would be taken as a weight nobody
    // measured. The reason shows its first 40 characters, "70." and 37 fours.
    QTest::newRow("a value too long to read")
        << bodyMass("2024-01-30 07:10:00 +0900", "70." + QByteArray(3 << 20, '4')) + after
        << QStringList{QStringLiteral("L6 refused 体重が読み取れません（70.%1…）").arg(QString(37, u'4')),
                       "L7 2024-01-31 07:10 70.2 170"};
    QTest::newRow("text, a comment and CDATA")
        << " <Record type=\"HKQuantityTypeIdentifierStepCount\">" + lines + "</Record>\n <!--" + big + "-->\n <Workout><![CDATA["
            + big + "]]></Workout>\n" + after
        << QStringList{"L1009 2024-01-31 07:10 70.2 170"};
}

void TestFormatImport::hugePiecesOfExport()
{
    QFETCH(QByteArray, records);
    QFETCH(QStringList, entries);
    const ImportComparison plan = planOf(healthExport(records));
    QCOMPARE(plan.read().source(), Source::HealthExport);
    QCOMPARE(entriesOf(plan), entries);
}

void TestFormatImport::tooLargeToCut_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("cause");

    const QByteArray big(2 << 20, 'x');
    QTest::newRow("a declaration") << "<?xml version=\"1.0\"?>\n\n<!DOCTYPE HealthData [<!-- " + big + " -->]>\n<HealthData/>\n"
                                   << QStringLiteral("3行目の XML の要素が大きすぎるため、読み込みませんでした。");
    QByteArray values;
    for (const char* name : {"a", "b", "c", "d", "e"})
        values += QByteArray(" ") + name + "=\"" + big + "\"";
    QTest::newRow("a tag of many values") << healthExport("\n <Record" + values + "/>\n")
                                          << QStringLiteral("7行目の XML の要素が大きすぎるため、読み込みませんでした。");
}

void TestFormatImport::tooLargeToCut()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, cause);
    const QString path = m_dir->filePath("export.xml");
    writeBytes(path, bytes);
    const std::optional<ImportError> error = errorOf(path);
    QVERIFY(error);
    // The file is refused as a whole with an error of its own kind, not taken as a plan of the
    // records read up to there.
    QCOMPARE(error->kind(), Kind::XmlTooLarge);
    QCOMPARE(error->cause(), cause);
}

// The tests run on a core application without a GUI, so they need no display.
QTEST_GUILESS_MAIN(TestFormatImport)
#include "tst_formatimport.moc"
