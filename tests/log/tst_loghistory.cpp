/*
 * Checks how LogHistory splits a weight log into rows, reads records from them and changes the
 * file by correction, deletion, undo and redo. After a change the tests compare the file on disk
 * with the bytes the history holds, as the two must stay the same. Expected files are given byte
 * by byte, which shows that line ends, CP932 text and unreadable lines outside the change are
 * kept. Other tests bring in a second process that changes or locks the log. The classes of BMI
 * values are checked at the end.
 */
#include "BmiClass.h"
#include "FileCause.h"
#include "LogChangedError.h"
#include "LogHistory.h"
#include "TextLines.h"
#include "HistoryFolder.h"
#include "TestFiles.h"
#include "WeightLogFile.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>


using Field = LogHistory::Field;
using LineEnd = LogHistory::LineEnd;

// Test data columns keep their values as metatypes, which the two enums need for addColumn() and
// QFETCH().
Q_DECLARE_METATYPE(LogHistory::Field)
Q_DECLARE_METATYPE(DataErrorKind)

namespace {

// The last field is weight over height in metres squared: 61 / (1.70 * 1.70) = 61 / 2.89 = 21.107.
// The corrections below are worked out the same way.
const QByteArray kFirst = ",1,2011_10_13,07:00,170,61,21.107\r\n";
const QByteArray kMiddle = ",2,2011_10_14,07:01,170,62,21.453\r\n";
const QByteArray kLast = ",3,2011_10_15,07:02,170,63,21.799\r\n";
const QByteArray kThree = kFirst + kMiddle + kLast;
// 身長 typed as "１７０" on Windows, kept in CP932.
const QByteArray kCp932 = ",1,2011_10_13,07:00,\x82\x50\x82\x56\x82\x4f,61,21.107\r\n";

} // namespace

class TestLogHistory : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rows_data();
    void rows();
    void rowsOfALongLog_data();
    void rowsOfALongLog();
    void records_data();
    void records();
    void recordFields();

    void correct_data();
    void correct();
    void correctionRefused_data();
    void correctionRefused();
    void remove_data();
    void remove();
    void undo();
    void redo();
    void permissionsKept();
    void symlinkTargetChanged();

    void refusedAfterAnotherProcessAdded();
    void lockHeldByAnotherProcess();
    void logRemoved();

    void bmiClass_data();
    void bmiClass();

private:
    QString logPath() const { return m_dir->logPath(); }
    // The time limit is how long a change may wait for the log's lock; the lock test shortens it
    // so as not to wait two seconds for each refusal.
    std::unique_ptr<LogHistory> historyOf(const QByteArray& bytes, int lockTimeoutMs = 2000)
    {
        return m_dir->historyOf(bytes, lockTimeoutMs);
    }

    std::unique_ptr<HistoryFolder> m_dir;
};

void TestLogHistory::init()
{
    m_dir = std::make_unique<HistoryFolder>();
    QVERIFY(m_dir->isValid());
}

void TestLogHistory::cleanup()
{
    m_dir.reset();
}

void TestLogHistory::rows_data()
{
    QTest::addColumn<QByteArray>("log");
    // Each row as its bytes, then 'r' for a record or '-', then its line end.
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("empty") << QByteArray() << QStringList{};
    QTest::newRow("three records") << kThree
                                   << QStringList{QString::fromLatin1(kFirst.chopped(2)) + "|r|crlf",
                                                  QString::fromLatin1(kMiddle.chopped(2)) + "|r|crlf",
                                                  QString::fromLatin1(kLast.chopped(2)) + "|r|crlf"};
    // The blank line is a row of its own, and the end of the file closes the last row even without
    // a line feed.
    QTest::newRow("mixed line ends, none at the end")
        << QByteArray(",1,2011_10_13,07:00,170,61,21.107\n\r\n,2,2011_10_14,07:01,170,62,21.453")
        << QStringList{",1,2011_10_13,07:00,170,61,21.107|r|lf", "|-|crlf",
                       ",2,2011_10_14,07:01,170,62,21.453|r|none"};
    // Just the one CR right before the line feed belongs to the line end. The CR before that stays
    // in the row, as does the one between a and b.
    QTest::newRow("lone CR is a byte of its line") << QByteArray("a\rb\r\r\n")
                                                   << QStringList{"a\rb\r|-|crlf"};
    QTest::newRow("only line ends") << QByteArray("\n\n") << QStringList{"|-|lf", "|-|lf"};
}

void TestLogHistory::rows()
{
    QFETCH(QByteArray, log);
    QFETCH(QStringList, rows);
    const auto history = historyOf(log);
    QStringList seen;
    for (qsizetype i = 0; i < history->rowCount(); ++i) {
        // Indexed by the value of LineEnd, so the names have to stand in the order of the enum:
        // None, LineFeed, CrLf.
        const char* ends[] = {"none", "lf", "crlf"};
        seen << QString::fromLatin1(history->lineBytes(i)) + (history->record(i) ? "|r|" : "|-|")
                    + ends[int(history->row(i).lineEnd)];
    }
    QCOMPARE(seen, rows);
    QCOMPARE(history->bytes(), log);
    // Reading alone must not touch the file, not even to add a missing line end.
    QCOMPARE(readBytes(logPath()), log);
}

void TestLogHistory::rowsOfALongLog_data()
{
    // Over 8 MiB, which is read in parts at once where the machine has the
    // cores: lines of every length and end, and at the middle, where two
    // parts meet, the bytes each case puts there.
    QTest::addColumn<QByteArray>("middle");
    QTest::addColumn<QByteArray>("end");
    // The names of the cases speak of the place where the first 4 MiB end.
    QTest::newRow("a line across the middle") << QByteArray("abc,def") << QByteArray("\r\n");
    QTest::newRow("a line feed last before it") << QByteArray("\n") << QByteArray("\n");
    QTest::newRow("a line feed first after it") << QByteArray("x\n") << QByteArray();
    QTest::newRow("a blank line across it") << QByteArray("\n\n") << QByteArray("\r");
    QTest::newRow("CR LF across it") << QByteArray("\r\n") << QByteArray("\n\n");
}

void TestLogHistory::rowsOfALongLog()
{
    QFETCH(QByteArray, middle);
    QFETCH(QByteArray, end);
    const auto linesOf = [](qsizetype size) {
        QByteArray text;
        text.reserve(size + 64);
        for (int i = 0; text.size() < size; ++i) {
            const char* ends[] = {"\r\n", "\n", "\r\n", "\n", "\r\r\n"};
            text += i % 7 == 3 ? QByteArray() : QByteArray(",%1,2011_10_13,07:00,170,61,21.107").replace("%1", QByteArray::number(i));
            text += QByteArray(i % 11, 'x') + ends[i % 5];
        }
        // The cut may fall inside a line or between CR and LF; what follows is then joined to that
        // piece.
        return text.first(size);
    };
    constexpr qsizetype kHalf = 4 << 20;
    // Its size even, so that two parts meet where the middle's first byte is.
    QByteArray log = linesOf(kHalf - 1 - middle.size() / 2) + 'y';
    log += middle;
    // Fills the log up to 8389608 bytes, whatever the lengths of middle and end.
    log += linesOf(2 * kHalf + 1000 - log.size() - end.size()) + end;
    if (log.size() % 2 != 0)
        log.prepend(',');
    const auto history = historyOf(log);

    // As the one splitter of lines finds them.
    QList<LogHistory::Row> expected;
    // The splitter reports a CR at the end of a line apart from its text. Without a line feed
    // after it that CR is no line end but a byte of the row, hence the 1 added to the length; the
    // case that ends in a lone CR needs this.
    ForEachTextLine(QByteArrayView(log), [&](const TextLine& line) {
        const qint64 start = line.text.data() - log.constData();
        if (!line.ended)
            expected.append({start, qint32(line.text.size() + (line.carriageReturn ? 1 : 0)), LogHistory::LineEnd::None});
        else
            expected.append({start, qint32(line.text.size()),
                             line.carriageReturn ? LogHistory::LineEnd::CrLf : LogHistory::LineEnd::LineFeed});
        return true;
    });
    QCOMPARE(history->rowCount(), expected.size());
    // Reports the first row that differs by its number, since a log of this size has far too many
    // rows to print.
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const LogHistory::Row row = history->row(i);
        if (row.start != expected[i].start || row.length != expected[i].length || row.lineEnd != expected[i].lineEnd)
            QFAIL(qPrintable(QStringLiteral("row %1 of %2").arg(i).arg(expected.size())));
    }
    QCOMPARE(history->bytes(), log);
}

void TestLogHistory::records_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("isRecord");

    // A record has seven fields, the first of them empty, a number as sequence, a real date and
    // time, and a weight above zero. Height and BMI need not be numbers.
    QTest::newRow("as an Add writes it") << QByteArray(",12,2011_10_15,07:05,170,60,20.761") << true;
    QTest::newRow("CP932 height") << kCp932.chopped(2) << true;
    QTest::newRow("height as typed, not a number") << QByteArray(",1,2011_10_15,07:05,170cm,60,20.761") << true;
    // Blanks before the weight are accepted, but one after it is not, as the case with a trailing
    // blank shows.
    QTest::newRow("weight with leading blank") << QByteArray(",1,2011_10_15,07:05,170, 60,20.761") << true;
    QTest::newRow("weight in exponent form") << QByteArray(",1,2011_10_15,07:05,170,6e1,20.761") << true;
    QTest::newRow("blank") << QByteArray() << false;
    QTest::newRow("six fields") << QByteArray(",1,2011_10_15,07:05,170,60") << false;
    // There is no quoting: the comma splits the height in two and shifts the weight to another
    // field.
    QTest::newRow("eight fields: comma in the height") << QByteArray(",1,2011_10_15,07:05,170,5,60,20.761") << false;
    QTest::newRow("first field not empty") << QByteArray("x,1,2011_10_15,07:05,170,60,20.761") << false;
    QTest::newRow("sequence not a number") << QByteArray(",a,2011_10_15,07:05,170,60,20.761") << false;
    QTest::newRow("date in another form") << QByteArray(",1,2011/10/15,07:05,170,60,20.761") << false;
    QTest::newRow("no such date") << QByteArray(",1,2011_02_30,07:05,170,60,20.761") << false;
    QTest::newRow("no such time") << QByteArray(",1,2011_10_15,24:05,170,60,20.761") << false;
    // Each edge of the calendar, which a day up to the 28th passes without asking it.
    QTest::newRow("last day of a month") << QByteArray(",1,2011_04_30,07:05,170,60,20.761") << true;
    QTest::newRow("29 February of a leap year") << QByteArray(",1,2012_02_29,07:05,170,60,20.761") << true;
    QTest::newRow("29 February of another year") << QByteArray(",1,2011_02_29,07:05,170,60,20.761") << false;
    QTest::newRow("31 April") << QByteArray(",1,2011_04_31,07:05,170,60,20.761") << false;
    QTest::newRow("day 0") << QByteArray(",1,2011_10_00,07:05,170,60,20.761") << false;
    QTest::newRow("month 0") << QByteArray(",1,2011_00_15,07:05,170,60,20.761") << false;
    QTest::newRow("month 13") << QByteArray(",1,2011_13_15,07:05,170,60,20.761") << false;
    QTest::newRow("year 0") << QByteArray(",1,0000_10_15,07:05,170,60,20.761") << false;
    QTest::newRow("year 1") << QByteArray(",1,0001_01_01,00:00,170,60,20.761") << true;
    QTest::newRow("year 9999") << QByteArray(",1,9999_12_31,23:59,170,60,20.761") << true;
    QTest::newRow("minute 60") << QByteArray(",1,2011_10_15,07:60,170,60,20.761") << false;
    QTest::newRow("weight zero") << QByteArray(",1,2011_10_15,07:05,170,0,0.000") << false;
    // 1e-50 lies below the smallest float and becomes 0, which is no weight.
    QTest::newRow("weight too small for a float") << QByteArray(",1,2011_10_15,07:05,170,1e-50,0.000") << false;
    QTest::newRow("weight negative") << QByteArray(",1,2011_10_15,07:05,170,-60,20.761") << false;
    QTest::newRow("weight with trailing blank") << QByteArray(",1,2011_10_15,07:05,170,60 ,20.761") << false;
    QTest::newRow("weight empty") << QByteArray(",1,2011_10_15,07:05,170,,20.761") << false;
    // Such digits are refused in a log line, although a correction accepts them as typed text and
    // stores them as ASCII.
    QTest::newRow("weight in full-width digits") << QByteArray(",1,2011_10_15,07:05,170,\xef\xbc\x96\xef\xbc\x90,20.761") << false;
}

void TestLogHistory::records()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, isRecord);
    const std::optional<LogHistory::Record> r = LogHistory::parseRecord(line);
    QCOMPARE(bool(r), isRecord);
}

void TestLogHistory::recordFields()
{
    const QByteArray line = ",12,2011_10_15,07:05,\x82\x50\x82\x56\x82\x4f, 60,-";
    const std::optional<LogHistory::Record> r = LogHistory::parseRecord(line);
    QVERIFY(r);
    QCOMPARE(r->sequence, "12");
    QCOMPARE(r->date, "2011_10_15");
    QCOMPARE(r->day, QDate(2011, 10, 15));
    QCOMPARE(r->at, QTime(7, 5));
    QCOMPARE(r->height, "\x82\x50\x82\x56\x82\x4f");
    // The text keeps its blank, so that the row can be shown and written back as it stands; the
    // number beside it is read without it.
    QCOMPARE(r->weight, " 60");
    QCOMPARE(r->weightKg, 60.0f);
    QCOMPARE(r->bmi, "-");
    // A BMI that does not read leaves the line a record, with NaN in place of the number.
    QVERIFY(std::isnan(r->bmiValue));
    QCOMPARE(LogHistory::parseRecord(",1,2011_10_15,07:05,170,60,20.761")->bmiValue, 20.761);
}

void TestLogHistory::correct_data()
{
    // The columns before and after hold the whole file, so a change to any other row would show as
    // well.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("row");
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("first row, weight") << kThree << 0 << Field::Weight << "60"
                                       << ",1,2011_10_13,07:00,170,60,20.761\r\n" + kMiddle + kLast;
    // A new height also changes the BMI: 62 / (1.60 * 1.60) = 62 / 2.56 = 24.219.
    QTest::newRow("middle row, height") << kThree << 1 << Field::Height << "160"
                                        << kFirst + ",2,2011_10_14,07:01,160,62,24.219\r\n" + kLast;
    QTest::newRow("last row, weight") << kThree << 2 << Field::Weight << "59.5"
                                      << kFirst + kMiddle + ",3,2011_10_15,07:02,170,59.5,20.588\r\n";
    // The text goes into the file as typed, blank and exponent included, while the BMI comes from
    // its value: 100 / 2.89 = 34.602.
    QTest::newRow("longer text, as typed") << kThree << 1 << Field::Weight << " 1e2"
                                           << kFirst + ",2,2011_10_14,07:01,170, 1e2,34.602\r\n" + kLast;
    QTest::newRow("CP932 bytes in another record kept")
        << kCp932 + kMiddle << 1 << Field::Weight << "60" << kCp932 + ",2,2011_10_14,07:01,170,60,20.761\r\n";
    // The height already in the log starts with 170 and has other characters after it. The number
    // at its start is enough for the BMI, and its bytes are not written anew.
    QTest::newRow("CP932 height kept, BMI from its number")
        << QByteArray(",1,2011_10_13,07:00,170\x82\x62\x82\x6d,61,21.107\r\n") << 0 << Field::Weight << "60"
        << QByteArray(",1,2011_10_13,07:00,170\x82\x62\x82\x6d,60,20.761\r\n");
    QTest::newRow("LF-only lines kept") << QByteArray(",1,2011_10_13,07:00,170,61,21.107\n\n") + kMiddle
                                        << 0 << Field::Weight << "60"
                                        << QByteArray(",1,2011_10_13,07:00,170,60,20.761\n\n") + kMiddle;
    // 63 / (1.755 * 1.755) = 63 / 3.080 = 20.454. The row gets no line end that it did not have.
    QTest::newRow("no final line end kept") << kFirst + kLast.chopped(2) << 1 << Field::Height << "175.5"
                                            << kFirst + ",3,2011_10_15,07:02,175.5,63,20.454";
    QTest::newRow("full-width digits stored as ASCII") << kThree << 2 << Field::Weight << QStringLiteral("５９．５")
                                                       << kFirst + kMiddle + ",3,2011_10_15,07:02,170,59.5,20.588\r\n";
    // The sequence is not written as a number again, which would turn 0012 into 12.
    QTest::newRow("sequence and time as they stand") << QByteArray(",0012,2011_10_13,23:59,170,61,21.107\r\n")
                                                     << 0 << Field::Weight << "60"
                                                     << QByteArray(",0012,2011_10_13,23:59,170,60,20.761\r\n");
}

void TestLogHistory::correct()
{
    QFETCH(QByteArray, before);
    QFETCH(int, row);
    QFETCH(Field, field);
    QFETCH(QString, text);
    QFETCH(QByteArray, after);
    const auto history = historyOf(before);
    const qsizetype rows = history->rowCount();

    // None means that the correction was accepted and written.
    QCOMPARE(history->correct(row, field, text), DataErrorKind::None);
    QCOMPARE(readBytes(logPath()), after);
    QCOMPARE(history->bytes(), after);
    QCOMPARE(history->rowCount(), rows);
    QVERIFY(history->record(row));
    // The log alone is in the folder: a temporary file used for the change must be gone, hidden or
    // not.
    QCOMPARE(entriesOf(m_dir->path()), QStringList{WeightLogFile::fileName()});
}

void TestLogHistory::correctionRefused_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<DataErrorKind>("error");

    QTest::newRow("height negative") << kFirst << Field::Height << "-170" << DataErrorKind::HeightNegative;
    QTest::newRow("height not numeric") << kFirst << Field::Height << "170cm" << DataErrorKind::HeightNotNumeric;
    // A comma in the text would add an eighth field, and the line would no longer be a record.
    QTest::newRow("height with a comma") << kFirst << Field::Height << "170,5" << DataErrorKind::HeightNotNumeric;
    QTest::newRow("height empty") << kFirst << Field::Height << "" << DataErrorKind::HeightMissing;
    // Zero counts as a missing value, whether typed as 0.0, as -0 or as a number too small for a
    // float.
    QTest::newRow("height zero") << kFirst << Field::Height << "0.0" << DataErrorKind::HeightMissing;
    QTest::newRow("weight negative") << kFirst << Field::Weight << "-60" << DataErrorKind::WeightNegative;
    QTest::newRow("weight not numeric") << kFirst << Field::Weight << "60kg" << DataErrorKind::WeightNotNumeric;
    QTest::newRow("weight trailing blank") << kFirst << Field::Weight << "60 " << DataErrorKind::WeightNotNumeric;
    // Blanks are not the same as no text: they are reported as not numeric, an empty text as
    // missing.
    QTest::newRow("weight blanks only") << kFirst << Field::Weight << "  " << DataErrorKind::WeightNotNumeric;
    QTest::newRow("weight empty") << kFirst << Field::Weight << "" << DataErrorKind::WeightMissing;
    QTest::newRow("weight minus zero") << kFirst << Field::Weight << "-0" << DataErrorKind::WeightMissing;
    QTest::newRow("weight underflows") << kFirst << Field::Weight << "1e-50" << DataErrorKind::WeightMissing;
    // A leading blank is accepted but a line break is not, since it would split the record into
    // two rows.
    QTest::newRow("weight after a line break") << kFirst << Field::Weight << "\n61" << DataErrorKind::WeightNotNumeric;
    QTest::newRow("height with a line break") << kFirst << Field::Height << "171\r\n60" << DataErrorKind::HeightNotNumeric;
    // The new weight is fine, but the BMI cannot be worked out without a height, so the error
    // names the field that was not being corrected.
    QTest::newRow("record without a height")
        << QByteArray(",1,2011_10_13,07:00,,61,21.107\r\n") << Field::Weight << "60" << DataErrorKind::HeightMissing;
}

void TestLogHistory::correctionRefused()
{
    QFETCH(QByteArray, before);
    QFETCH(Field, field);
    QFETCH(QString, text);
    QFETCH(DataErrorKind, error);
    const auto history = historyOf(before);

    QCOMPARE(history->correct(0, field, text), error);
    QCOMPARE(readBytes(logPath()), before);
    // A refused correction leaves no step behind; otherwise an undo would take back something that
    // never happened.
    QVERIFY(!history->canUndo());
}

void TestLogHistory::remove_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("first row") << kThree << 0 << kMiddle + kLast;
    QTest::newRow("middle row") << kThree << 1 << kFirst + kLast;
    QTest::newRow("last row") << kThree << 2 << kFirst + kMiddle;
    // The log stays as an empty file; deleting its last row does not delete the file.
    QTest::newRow("only row") << kFirst << 0 << QByteArray();
    // The row before keeps its own line end, so the file now ends in CR LF although it did not
    // before.
    QTest::newRow("last row without line end") << kFirst + kLast.chopped(2) << 1 << kFirst;
    // The remaining row still has no line end; none is added to it.
    QTest::newRow("row before one without line end") << kFirst + kLast.chopped(2) << 0 << kLast.chopped(2);
    QTest::newRow("LF-only row") << QByteArray(",1,2011_10_13,07:00,170,61,21.107\n") + kLast << 0 << kLast;
    QTest::newRow("stray blank line") << kFirst + "\r\n" + kLast << 1 << kFirst + kLast;
    // A row need not be a record to be deleted, and the bytes around it are not converted.
    QTest::newRow("unreadable row, CP932 record kept")
        << kCp932 + "\x83\x5c\x83\x74\x83\x67,,\r\n" + kMiddle << 1 << kCp932 + kMiddle;
}

void TestLogHistory::remove()
{
    QFETCH(QByteArray, before);
    QFETCH(int, row);
    QFETCH(QByteArray, after);
    const auto history = historyOf(before);
    const qsizetype rows = history->rowCount();

    history->remove(row);
    QCOMPARE(readBytes(logPath()), after);
    QCOMPARE(history->bytes(), after);
    QCOMPARE(history->rowCount(), rows - 1);
    QCOMPARE(entriesOf(m_dir->path()), QStringList{WeightLogFile::fileName()});
}

void TestLogHistory::undo()
{
    // Four rows: the blank line with its bare line feed is row 1, and the last record has no line
    // end. Both have to come back exactly.
    const QByteArray before = kFirst + "\n" + kMiddle + kLast.chopped(2);
    const auto history = historyOf(before);
    QVERIFY(!history->canUndo());

    history->remove(1);
    // The deletion moved the last record from row 3 to row 2.
    QCOMPARE(history->correct(2, Field::Weight, "60"), DataErrorKind::None);
    const QByteArray corrected = kFirst + kMiddle + ",3,2011_10_15,07:02,170,60,20.761";
    QCOMPARE(readBytes(logPath()), corrected);

    // The latest change comes back first. The row in the result counts in the log as it is after
    // that undo.
    const LogHistory::Change second = history->undo();
    QCOMPARE(second.kind, LogHistory::Change::Kind::Corrected);
    QCOMPARE(second.row, 2);
    QCOMPARE(readBytes(logPath()), kFirst + kMiddle + kLast.chopped(2));
    const LogHistory::Change first = history->undo();
    // Taking back a deletion is told as an insertion, so that a view knows to add a row.
    QCOMPARE(first.kind, LogHistory::Change::Kind::Inserted);
    QCOMPARE(first.row, 1);
    QCOMPARE(readBytes(logPath()), before);
    QCOMPARE(history->rowCount(), 4);
    QVERIFY(!history->canUndo());
}

void TestLogHistory::redo()
{
    const QByteArray before = kFirst + "\n" + kMiddle + kLast.chopped(2);
    const auto history = historyOf(before);
    QVERIFY(!history->canRedo());
    history->remove(1);
    QCOMPARE(history->correct(2, Field::Weight, "60"), DataErrorKind::None);
    // The file after both changes, which redoing both has to bring back byte for byte.
    const QByteArray changed = readBytes(logPath());
    history->undo();
    history->undo();
    QCOMPARE(readBytes(logPath()), before);
    QCOMPARE(history->redoCount(), 2);

    // Made again in the order they were made, each taking back once more.
    const LogHistory::Change removed = history->redo();
    QCOMPARE(removed.kind, LogHistory::Change::Kind::Removed);
    QCOMPARE(removed.row, 1);
    QCOMPARE(readBytes(logPath()), kFirst + kMiddle + kLast.chopped(2));
    const LogHistory::Change corrected = history->redo();
    QCOMPARE(corrected.kind, LogHistory::Change::Kind::Corrected);
    QCOMPARE(corrected.row, 2);
    QCOMPARE(readBytes(logPath()), changed);
    QCOMPARE(history->bytes(), changed);
    QVERIFY(!history->canRedo());
    // Changes made again can be taken back again, so both are counted for undo.
    QCOMPARE(history->undoCount(), 2);
    history->undo();
    QCOMPARE(readBytes(logPath()), kFirst + kMiddle + kLast.chopped(2));

    // A new change after taking one back leaves nothing to make again.
    QVERIFY(history->canRedo());
    // The correction waiting for redo belongs to a log that no longer exists after this deletion.
    history->remove(0);
    QVERIFY(!history->canRedo());
    // With nothing to make again redo() throws, so a caller has to ask canRedo() first.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, history->redo());
}

void TestLogHistory::permissionsKept()
{
    const auto history = historyOf(kThree);
    // Read access for the group is there to tell the log's own permissions from those of a file
    // newly made for its owner alone.
    const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(logPath(), permissions));
    history->remove(0);
    // Qt also reports what the current user may do, which was not part of the value set above;
    // those two flags are taken out before comparing.
    QCOMPARE(QFile::permissions(logPath()) & ~(QFile::ReadUser | QFile::WriteUser), permissions);
}

void TestLogHistory::symlinkTargetChanged()
{
    QVERIFY(QDir(m_dir->path()).mkdir("data"));
    const QString target = m_dir->filePath("data/weights.csv");
    writeBytes(target, kThree);
    // The target is relative to the folder of the link, not to the directory the test runs in.
    QVERIFY(QFile::link("data/weights.csv", logPath()));
    LogHistory history(logPath());
    history.read();
    QCOMPARE(history.rowCount(), 3);

    history.remove(1);
    // Replacing the file at the log's own path would have put a plain file in place of the link
    // and left the target unchanged.
    QVERIFY(QFileInfo(logPath()).isSymLink());
    QCOMPARE(readBytes(target), kFirst + kLast);
    QCOMPARE(entriesOf(m_dir->filePath("data")), QStringList{"weights.csv"});
}

void TestLogHistory::refusedAfterAnotherProcessAdded()
{
    const auto history = historyOf(kThree);
    // Gives the history a step to undo, so that canUndo() being false further down shows that the
    // refusal dropped it.
    QVERIFY(history->correct(2, Field::Weight, "60") == DataErrorKind::None);
    const QByteArray seen = readBytes(logPath());

    // Another copy of the program adds today's record meanwhile.
    QVERIFY(m_dir->addInAnotherProcess());
    const QByteArray added = seen + ",4,2011_10_16,07:03,170,64,22.145\r\n";
    QCOMPARE(readBytes(logPath()), added);

    // Neither a deletion nor an undo overwrites the Add it has not seen.
    for (const bool undo : {false, true}) {
        // The second round changes the file directly, by a blank line at its end. Its content then
        // differs from what the history last wrote.
        if (undo) {
            writeBytes(logPath(), added + "\r\n");
        }
        std::optional<FileError> error;
        try {
            if (undo)
                history->undo();
            else
                history->remove(0);
        } catch (const LogChangedError& e) {
            // Keeps the FileError part of the exception. Any other exception is not caught here
            // and fails the test.
            error = e;
        }
        QVERIFY(error);
        QCOMPARE(error->file(), logPath());
        const QByteArray now = undo ? added + "\r\n" : added;
        QCOMPARE(readBytes(logPath()), now);
        // The log is read again: what it now holds can be changed.
        QCOMPARE(history->bytes(), now);
        // The steps for undo belong to the log as it was before the other process wrote, so they
        // go when it is read again. The correction then makes a new step for the undo of the
        // second round.
        if (!undo) {
            QCOMPARE(history->rowCount(), 4);
            QVERIFY(!history->canUndo());
            history->correct(2, Field::Weight, "63");
        }
    }
    QCOMPARE(entriesOf(m_dir->path()), QStringList{WeightLogFile::fileName()});
}

void TestLogHistory::lockHeldByAnotherProcess()
{
    const auto history = historyOf(kThree, 100);
    // Done before the lock is taken, so that there is something to undo while it is held.
    history->remove(1);
    const QByteArray removed = kFirst + kLast;
    QProcess holder;
    // The flock command holds the lock for as long as its shell runs. The shell says so once it
    // has started, which is after the lock was taken, and then waits for input.
    holder.start("flock", {"--exclusive", logPath(), "sh", "-c", "echo locked; read ignored"});
    // Without waiting for that word the changes below could run before the lock is there.
    QVERIFY(holder.waitForReadyRead(5000));
    QCOMPARE(holder.readAll(), QByteArray("locked\n"));

    // Neither a change nor taking one back waits for long, and nothing is lost.
    for (const bool undo : {false, true}) {
        const auto error = fileErrorOf([&] {
            if (undo)
                history->undo();
            else
                history->correct(0, Field::Weight, "60");
        });
        QVERIFY(error);
        QCOMPARE(error->cause(), FileCause::inUse());
        QCOMPARE(readBytes(logPath()), removed);
        QCOMPARE(history->bytes(), removed);
        // An undo that fails must keep its step, so that it can be tried again later.
        QVERIFY(history->canUndo());
    }

    // The end of its input lets the shell finish, and the lock is released with it.
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(5000));
    // Once the other program is done, the same changes go through.
    QCOMPARE(history->correct(0, Field::Weight, "60"), DataErrorKind::None);
    // Two undos take back the correction and the first deletion. That nothing is left after them
    // shows that the refused correction added no step.
    history->undo();
    history->undo();
    QCOMPARE(readBytes(logPath()), kThree);
    QVERIFY(!history->canUndo());
}

void TestLogHistory::logRemoved()
{
    const auto history = historyOf(kThree);
    QVERIFY(QFile::remove(logPath()));
    const auto error = fileErrorOf([&] { history->remove(0); });
    QVERIFY(error);
    QCOMPARE(error->cause(), FileCause::notFound());
    // The failed deletion neither makes the log anew from the rows in memory nor leaves a
    // temporary file.
    QVERIFY(entriesOf(m_dir->path()).isEmpty());
}

void TestLogHistory::bmiClass_data()
{
    QTest::addColumn<double>("bmi");
    QTest::addColumn<QString>("text");

    // Each class begins at its lower limit: 18.5 itself is already in the next one, and
    // nextafter() gives the closest double below it.
    QTest::newRow("just below 18.5") << std::nextafter(18.5, 0.0) << "低体重";
    QTest::newRow("18.5") << 18.5 << "普通体重";
    QTest::newRow("just below 25") << std::nextafter(25.0, 0.0) << "普通体重";
    QTest::newRow("25") << 25.0 << "肥満（1度）";
    QTest::newRow("30") << 30.0 << "肥満（2度）";
    QTest::newRow("35") << 35.0 << "肥満（3度）";
    QTest::newRow("just below 40") << std::nextafter(40.0, 0.0) << "肥満（3度）";
    QTest::newRow("40") << 40.0 << "肥満（4度）";
    QTest::newRow("infinite") << double(INFINITY) << "肥満（4度）";
    // NaN belongs to no class, which the test turns into an empty text.
    QTest::newRow("not a number") << std::nan("") << "";
}

void TestLogHistory::bmiClass()
{
    QFETCH(double, bmi);
    QFETCH(QString, text);
    const std::optional<BmiClass> found = ClassifyBmi(bmi);
    QCOMPARE(found ? BmiClassText(*found) : QString(), text);
}

QTEST_GUILESS_MAIN(TestLogHistory)
#include "tst_loghistory.moc"
