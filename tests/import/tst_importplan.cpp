#include "HistoryFolder.h"
#include "ImportEntries.h"
#include "ImportSource.h"
#include "TestFiles.h"
#include "TokyoOptions.h"

#include <QTest>

#include <memory>

// A file read as the window reads it, compared with the log, its ticks set,
// and written: what reaches the log, byte for byte.

using Status = ImportPlan::Status;
using Offer = ImportPlan::UnitOffer;

Q_DECLARE_METATYPE(ImportPlan::UnitOffer)

namespace {

const QDate kToday(2024, 2, 1);

ImportOptions options()
{
    return tokyoOptions(kToday);
}

const QByteArray k28 = ",1,2024_01_28,07:00,170,70.5,24.394\r\n";
// The 29th weighed twice, morning and evening.
const QByteArray kTwice = ",1,2024_01_28,07:00,170,70.5,24.394\r\n,2,2024_01_29,07:00,170,70.4,24.360\r\n"
                          ",3,2024_01_29,21:30,170,70.6,24.429\r\n";

} // namespace

class TestImportPlan : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void intoTheLog_data();
    void intoTheLog();
    void ticks();
    void poundsReadAsKilograms();
    void needsHeight();
    void heightDiffers();
    void planBackAsRead();
    void refusedTextsKept();

private:
    std::optional<ImportPlan> planOf(const QByteArray& file, const char* name = "weights.csv");

    std::unique_ptr<HistoryFolder> m_dir;
};

void TestImportPlan::init()
{
    m_dir = std::make_unique<HistoryFolder>();
    QVERIFY(m_dir->isValid());
}

void TestImportPlan::cleanup()
{
    m_dir.reset();
}

std::optional<ImportPlan> TestImportPlan::planOf(const QByteArray& file, const char* name)
{
    const QString path = m_dir->filePath(QString::fromLatin1(name));
    writeBytes(path, file);
    return ImportSource::read(path, options());
}

void TestImportPlan::intoTheLog_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QByteArray>("file");
    // After the first comparison: "replace" ticks every differing row, "convert" takes the unit offered.
    QTest::addColumn<QString>("action");
    QTest::addColumn<Offer>("offer");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("written");

    // Both records of the 29th are the log's: nothing differs, nothing is written.
    QTest::newRow("an identical copy of a log with two records on a day")
        << kTwice << kTwice << "replace" << Offer::None
        << QStringList{"L1 2024-01-28 07:00 70.5 170 in log", "L2 2024-01-29 07:00 70.4 170 in log",
                       "L3 2024-01-29 21:30 70.6 170 in log"}
        << kTwice;
    // The file's morning is the log's morning, not its evening: the evening
    // reading is never written over with a copy of the morning.
    QTest::newRow("a table of the morning of a day of two records")
        << kTwice << QByteArray("Date,Weight (kg),Height (cm)\n2024-01-29 07:00,70.4,170\n") << "replace" << Offer::None
        << QStringList{"L2 2024-01-29 07:00 70.4 170 in log"} << kTwice;
    QTest::newRow("another reading of a day of two records, replacing asked")
        << kTwice << QByteArray("Date,Weight (kg)\n2024-01-29 06:30,70.3\n") << "replace" << Offer::None
        << QStringList{QStringLiteral("L2 2024-01-29 06:30 70.3 0 several 記録ファイルのこの日には記録が複数あります")}
        << kTwice;
    QTest::newRow("a day of one record, replaced in its place")
        << k28 + ",2,2024_01_29,07:20,170,70.3,24.325\r\n,3,2024_01_30,07:00,170,70.5,24.394\r\n"
        << QByteArray("Date,Weight (kg)\n2024-01-29 23:10,70.25\n") << "replace" << Offer::None
        << QStringList{"L2 2024-01-29 23:10 70.25 170 differs ticked"}
        << k28 + ",2,2024_01_29,23:10,170,70.25,24.308\r\n,3,2024_01_30,07:00,170,70.5,24.394\r\n";

    // Newest first, two readings in one minute: the earlier by its seconds counts.
    QTest::newRow("a newest-first export, two readings in a minute")
        << k28 << QByteArray("Date,Weight (kg)\n2024-01-30 07:10:45,70.6\n2024-01-30 07:10:05,70.2\n") << "" << Offer::None
        << QStringList{"L2 2024-01-30 07:10 70.6 0 second", "L3 2024-01-30 07:10 70.2 170 added ticked"}
        << k28 + ",2,2024_01_30,07:10,170,70.2,24.291\r\n";
    QTest::newRow("compact times with seconds")
        << k28 << QByteArray("Date,Weight (kg)\n20240130071045,70.6\n20240130071005,70.2\n") << "" << Offer::None
        << QStringList{"L2 2024-01-30 07:10 70.6 0 second", "L3 2024-01-30 07:10 70.2 170 added ticked"}
        << k28 + ",2,2024_01_30,07:10,170,70.2,24.291\r\n";

    // A numeric offset is the clock of the place, +0000 too; only Z and UTC
    // are put on the clock of the zone (Tokyo's here).
    QTest::newRow("offsets and UTC")
        << QByteArray(",1,2024_01_20,07:00,170,70.5,24.394\r\n")
        << QByteArray("Timestamp\tWeight\n2024-01-25 22:10:00 UTC\t70.4\n2024-01-27T23:30:00+0000\t70.3\n"
                      "2024-01-28T23:30:00+00:00\t70.25\n2024-01-29T23:30:00+09:00\t70\n2024-01-30T22:10:00Z\t70.6\n"
                      "2024-01-24 06:30:00 -0500\t70.2\n")
        << "" << Offer::None
        << QStringList{"L2 2024-01-26 07:10 70.4 170 added ticked", "L3 2024-01-27 23:30 70.3 170 added ticked",
                       "L4 2024-01-28 23:30 70.25 170 added ticked", "L5 2024-01-29 23:30 70 170 added ticked",
                       "L6 2024-01-31 07:10 70.6 170 added ticked", "L7 2024-01-24 06:30 70.2 170 added ticked"}
        << QByteArray(",1,2024_01_20,07:00,170,70.5,24.394\r\n,2,2024_01_24,06:30,170,70.2,24.291\r\n"
                      ",3,2024_01_26,07:10,170,70.4,24.360\r\n,4,2024_01_27,23:30,170,70.3,24.325\r\n"
                      ",5,2024_01_28,23:30,170,70.25,24.308\r\n,6,2024_01_29,23:30,170,70,24.221\r\n"
                      ",7,2024_01_31,07:10,170,70.6,24.429\r\n");

    // Heights no body has, and records whose BMI no body has, are refused
    // with their reason; 272 cm is still a height.
    QTest::newRow("heights and BMIs out of range")
        << k28
        << QByteArray("Date,Weight (kg),Height (cm)\n2024-01-22,70.3,1.7\n2024-01-23,70.3,49.99\n2024-01-24,70.3,272.01\n"
                      "2024-01-25,70.3,50\n2024-01-26,70.3,272\n2024-01-27,10,170\n2024-01-29,70.3,170\n")
        << "" << Offer::None
        << QStringList{QStringLiteral("L2 refused 身長が 50〜272 cm の範囲外です（1.7 cm）"),
                       QStringLiteral("L3 refused 身長が 50〜272 cm の範囲外です（49.99 cm）"),
                       QStringLiteral("L4 refused 身長が 50〜272 cm の範囲外です（272.01 cm）"),
                       QStringLiteral("L5 refused BMI が 5〜200 の範囲外になります"),
                       "L6 2024-01-26 --:-- 70.3 272 added ticked",
                       QStringLiteral("L7 refused BMI が 5〜200 の範囲外になります"),
                       "L8 2024-01-29 --:-- 70.3 170 added ticked"}
        << QByteArray(",1,2024_01_26,07:00,272,70.3,9.502\r\n,2,2024_01_28,07:00,170,70.5,24.394\r\n"
                      ",3,2024_01_29,07:00,170,70.3,24.325\r\n");
    QTest::newRow("a weight that rounds to 500 kg from above")
        << k28 << QByteArray("Date,Weight (kg)\n2024-01-29,500.004\n2024-01-30,500.00\n") << "" << Offer::None
        << QStringList{QStringLiteral("L2 refused 体重が 500 kg を超えています"),
                       QStringLiteral("L3 2024-01-30 --:-- 500 170 added 移動平均から大きく離れています")}
        << k28;

    // Far from the trend only near the log's records: a scale's export from
    // before the log began is the person's own past.
    QTest::newRow("a weighing long before the log began")
        << k28 << QByteArray("Date,Weight (kg)\n2023-06-01,59\n2023-11-01,59\n") << "" << Offer::None
        << QStringList{"L2 2023-06-01 --:-- 59 170 added ticked",
                       QStringLiteral("L3 2023-11-01 --:-- 59 170 added 移動平均から大きく離れています")}
        << QByteArray(",1,2023_06_01,07:00,170,59,20.415\r\n,2,2024_01_28,07:00,170,70.5,24.394\r\n");

    // Pounds in a plain Weight column beside a log in kilograms: far from
    // the trend, so not taken as they are; read as pounds they are.
    const QByteArray pounds("Date,Weight\n2024-01-29,154.8\n2024-01-30,155.0\n2024-01-31,154.6\n");
    QTest::newRow("a pounds column beside a kg log, as read")
        << k28 << pounds << "" << Offer::ReadAsPounds
        << QStringList{QStringLiteral("L2 2024-01-29 --:-- 154.8 170 added 移動平均から大きく離れています"),
                       QStringLiteral("L3 2024-01-30 --:-- 155 170 added 移動平均から大きく離れています"),
                       QStringLiteral("L4 2024-01-31 --:-- 154.6 170 added 移動平均から大きく離れています")}
        << k28;
    QTest::newRow("a pounds column beside a kg log, read as pounds")
        << k28 << pounds << "convert" << Offer::None
        << QStringList{"L2 2024-01-29 --:-- 70.22 170 added ticked", "L3 2024-01-30 --:-- 70.31 170 added ticked",
                       "L4 2024-01-31 --:-- 70.13 170 added ticked"}
        << k28 + ",2,2024_01_29,07:00,170,70.22,24.298\r\n,3,2024_01_30,07:00,170,70.31,24.329\r\n"
                 ",4,2024_01_31,07:00,170,70.13,24.266\r\n";
}

void TestImportPlan::intoTheLog()
{
    QFETCH(QByteArray, log);
    QFETCH(QByteArray, file);
    QFETCH(QString, action);
    QFETCH(Offer, offer);
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, written);

    const auto history = m_dir->historyOf(log);
    std::optional<ImportPlan> plan = planOf(file);
    QVERIFY(plan);
    ImportComparison compared = std::move(*plan).compare(*history, 0);
    if (action == QLatin1String("replace")) {
        compared.tickAllDiffering(true);
    } else if (action == QLatin1String("convert")) {
        QCOMPARE(compared.unitOffer(), Offer::ReadAsPounds);
        const Offer offered = compared.unitOffer();
        ImportPlan converted = std::move(compared).plan();
        converted.convertWeights(offered);
        compared = std::move(converted).compare(*history, 0);
    }
    QCOMPARE(entriesOf(compared, true), entries);
    QCOMPARE(compared.unitOffer(), offer);
    const ImportPlan::Counts counts = compared.counts();
    QCOMPARE(counts.added + counts.inLog + counts.differs + counts.several + counts.second + counts.refused,
             compared.rowCount());

    history->put(compared.records(), compared.fallbackHeightCm());
    QCOMPARE(readBytes(m_dir->logPath()), written);
    QCOMPARE(history->canUndo(), written != log);
}

void TestImportPlan::ticks()
{
    const auto history = m_dir->historyOf(k28 + ",2,2024_01_29,07:20,170,70.3,24.325\r\n");
    // 59.5 and 59 kg: far from the trend of about 70.4 (more than 15 %), yet they may be right.
    std::optional<ImportPlan> plan = planOf("Date,Weight (kg)\n2024-01-28 07:10,59.5\n2024-01-29 07:10,70.2\n"
                                            "2024-01-30 07:10,59\n2024-01-31 07:10,70.6\n2024-01-31 21:00,71\n");
    QVERIFY(plan);
    ImportComparison compared = std::move(*plan).compare(*history, 0);
    QCOMPARE(entriesOf(compared, true),
             (QStringList{QStringLiteral("L2 2024-01-28 07:10 59.5 170 differs 移動平均から大きく離れています"),
                          "L3 2024-01-29 07:10 70.2 170 differs",
                          QStringLiteral("L4 2024-01-30 07:10 59 170 added 移動平均から大きく離れています"),
                          "L5 2024-01-31 07:10 70.6 170 added ticked", "L6 2024-01-31 21:00 71 0 second"}));
    QVERIFY(compared.entry(0).farFromTrend && compared.entry(2).farFromTrend);
    QCOMPARE(compared.tickedCount(), 1);

    // The shortcut ticks the differing days but a far one, which takes its own tick.
    compared.tickAllDiffering(true);
    QCOMPARE(compared.tickedCount(), 2);
    compared.setTicked(0, true);
    compared.setTicked(2, true);
    compared.setTicked(3, false);
    QCOMPARE(compared.tickedCount(), 3);
    // A second reading takes no tick.
    compared.setTicked(4, true);
    QVERIFY(!compared.entry(4).ticked);
    QCOMPARE(compared.tickedCount(), 3);
    // Unticking the differing days unticks the far one too, and leaves the added rows.
    compared.tickAllDiffering(false);
    QCOMPARE(compared.tickedCount(), 1);
    compared.tickAllDiffering(true);
    QCOMPARE(compared.tickedCount(), 2);

    // What the window hands to the log: the ticked rows, a differing one replacing its day.
    const QList<NewRecord> records = compared.records();
    QCOMPARE(records.size(), 2);
    QVERIFY(records[0].replacesSameDay);
    QVERIFY(!records[1].replacesSameDay);
    history->put(records, compared.fallbackHeightCm());
    QCOMPARE(readBytes(m_dir->logPath()), k28 + ",2,2024_01_29,07:10,170,70.2,24.291\r\n,3,2024_01_30,07:10,170,59,20.415\r\n");
}

void TestImportPlan::poundsReadAsKilograms()
{
    // A column said to be pounds whose numbers are kilograms: 70.2 "lb" read as 31.84 kg.
    const auto history = m_dir->historyOf(k28);
    ImportPlan plan(ImportPlan::Source::Table, QStringLiteral("weights.csv"), kToday);
    for (int d = 0; d < 3; ++d) {
        ImportRow row;
        row.line = quint32(d + 2);
        row.day = qint32(QDate(2024, 1, 29 + d).toJulianDay());
        row.pounds = true;
        plan.addWeighed(row, 3184 + d);
    }
    plan.finish();
    ImportComparison compared = std::move(plan).compare(*history, 0);
    QCOMPARE(compared.unitOffer(), Offer::ReadAsKilograms);
    QCOMPARE(compared.unitExample(), (std::pair<qint64, qint64>(3184, 7020)));
    QCOMPARE(compared.tickedCount(), 0);
    ImportPlan converted = std::move(compared).plan();
    converted.convertWeights(Offer::ReadAsKilograms);
    compared = std::move(converted).compare(*history, 0);
    QCOMPARE(compared.unitOffer(), Offer::None);
    QVERIFY(!compared.entry(0).pounds);
    QCOMPARE(compared.entry(0).weight, 7020);
    QCOMPARE(compared.tickedCount(), 3);
}

void TestImportPlan::needsHeight()
{
    const auto history = m_dir->historyOf(QByteArray());
    std::optional<ImportPlan> plan = planOf("Date,Weight (kg)\n2024-01-29 07:10,70.2\n2024-01-30,70\n");
    QVERIFY(plan);
    ImportComparison compared = std::move(*plan).compare(*history, 0);
    QVERIFY(compared.needsHeight());
    QCOMPARE(compared.tickedCount(), 0);
    // The height asked for, as the fallback, is the one written with too.
    compared = std::move(compared).plan().compare(*history, 170);
    QVERIFY(!compared.needsHeight());
    QCOMPARE(compared.tickedCount(), 2);
    QCOMPARE(compared.fallbackHeightCm(), 170.0f);
    history->put(compared.records(), compared.fallbackHeightCm());
    QCOMPARE(readBytes(m_dir->logPath()),
             QByteArray(",1,2024_01_29,07:10,170,70.2,24.291\r\n,2,2024_01_30,07:00,170,70,24.221\r\n"));
}

void TestImportPlan::heightDiffers()
{
    const auto history = m_dir->historyOf(k28 + ",2,2024_01_29,07:00,170,70.4,24.360\r\n");
    std::optional<ImportPlan> plan =
        planOf("Date,Weight (kg),Height (cm)\n2024-01-29 07:00,70.4,172\n2024-01-30,70.2,170\n2024-01-31,70.2,172\n");
    QVERIFY(plan);
    const ImportComparison compared = std::move(*plan).compare(*history, 0);
    QCOMPARE(compared.entry(0).status, Status::InLogDiffers); // the height differs from the day's record
    QVERIFY(compared.entry(0).heightDiffers);
    QVERIFY(!compared.entry(1).heightDiffers);
    QVERIFY(compared.entry(2).heightDiffers);
}

void TestImportPlan::planBackAsRead()
{
    // A plan given back by its comparison tells its rows as the file alone
    // does, and compares again as a plan never compared: nothing the log
    // said stays with it.
    const auto history = m_dir->historyOf(k28);
    const QByteArray file = "Date,Weight (kg)\n2024-01-28 07:00,70.5\n2024-01-29 07:10,70.2\n2024-01-29 21:00,71\n"
                            "2024-01-30,abc\n";
    std::optional<ImportPlan> plan = planOf(file);
    QVERIFY(plan);
    const QStringList asRead{"L2 2024-01-28 07:00 70.5 0 added", "L3 2024-01-29 07:10 70.2 0 added",
                             "L4 2024-01-29 21:00 71 0 added", QStringLiteral("L5 refused 体重が読み取れません（abc）")};
    QCOMPARE(entriesOf(*plan), asRead);
    // No height but the log's: compared without a fallback, the 29th's rows have none.
    const auto empty = m_dir->historyOf(QByteArray());
    ImportComparison compared = std::move(*plan).compare(*empty, 0);
    QVERIFY(compared.needsHeight());
    ImportPlan back = std::move(compared).plan();
    QCOMPARE(entriesOf(back), asRead);
    const QStringList again = entriesOf(std::move(back).compare(*history, 0), true);
    std::optional<ImportPlan> fresh = planOf(file);
    QVERIFY(fresh);
    QCOMPARE(again, entriesOf(std::move(*fresh).compare(*history, 0), true));
    QCOMPARE(again.first(), "L2 2024-01-28 07:00 70.5 0 in log");
}

void TestImportPlan::refusedTextsKept()
{
    // A file of nothing but rows that do not read: each keeps its reason, the
    // first ones their text too.
    ImportPlan plan(ImportPlan::Source::Table, QStringLiteral("weights.csv"), kToday);
    const qsizetype rows = ImportPlan::kMostDetails + 500;
    for (qsizetype i = 0; i < rows; ++i) {
        ImportRow row;
        row.line = quint32(i + 2);
        plan.addRefused(row, ImportPlan::Reason::WeightUnreadable, QStringLiteral("x%1").arg(i));
    }
    plan.finish();
    QCOMPARE(plan.entry(0).reasonText(), QStringLiteral("体重が読み取れません（x0）"));
    QCOMPARE(plan.entry(ImportPlan::kMostDetails - 1).detail, QStringLiteral("x999"));
    QCOMPARE(plan.entry(ImportPlan::kMostDetails).detail, QString());
    QCOMPARE(plan.entry(rows - 1).reason, ImportPlan::Reason::WeightUnreadable);
    QCOMPARE(plan.detailsLeftOut(), 500);

    // Parts read on threads of their own keep the first of them all.
    ImportPlan whole(ImportPlan::Source::Table, QStringLiteral("weights.csv"), kToday);
    whole.append(std::move(plan), 1);
    ImportPlan second(ImportPlan::Source::Table, QStringLiteral("weights.csv"), kToday);
    ImportRow row;
    row.line = 1;
    second.addRefused(row, ImportPlan::Reason::WeightUnreadable, QStringLiteral("late"));
    whole.append(std::move(second), quint32(rows + 2));
    whole.finish();
    QCOMPARE(whole.entry(rows).detail, QString());
    QCOMPARE(whole.detailsLeftOut(), 501);
}

QTEST_GUILESS_MAIN(TestImportPlan)
#include "tst_importplan.moc"
