/*
 * Drives the import of weights from other files into a log in a temporary folder and checks the
 * preview's rows, the messages on the way and the bytes left in the log. Typically a test opens a
 * history window, writes a source file beside its log and lets preview() start the import and act
 * in the modal preview; a few build the plan by hand. Recorders answer message boxes and input
 * dialogs, while ImportReading::Gate alters, holds up or fails a reading. Clock and settings are
 * fixed first, and the window is dropped before its folder.
 */
#include "Clock.h"
#include "ConflictBanner.h"
#include "DialogFixture.h"
#include "HistoryModel.h"
#include "HistoryWindow.h"
#include "ImportPreview.h"
#include "ImportPreviewModel.h"
#include "ImportReading.h"
#include "LogFolderFixture.h"
#include "LogState.h"
#include "MessageBox.h"
#include "ModalHistory.h"
#include "NextModal.h"
#include "NumberInput.h"
#include "OpenDialog.h"
#include "RecordsFromElsewhere.h"
#include "UserSettings.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QTableView>
#include <QTest>

#include <QIcon>

#include <memory>
#include <new>

// 「取り込む…」 and 「コピーを取り込む…」 in the history window: a file from elsewhere
// read, previewed row by row, and taken in as one change, or not at all.

namespace {

// The day after the log's last record. It decides which rows lie in the future: with 16 October as
// today, kTable's row of the 20th is refused, while those up to the 15th are judged on their
// merits.
const QDate kToday(2011, 10, 16);

// A record as the log holds it: number, date, time, height in cm, weight in kg and BMI behind an
// empty first field. The BMI has to agree with the other two, here 61 / 1.70² = 21.107, as the
// tests compare whole logs byte by byte.
const QByteArray k13 = ",1,2011_10_13,07:00,170,61,21.107\r\n";
const QByteArray k14 = ",2,2011_10_14,07:00,170,60.5,20.934\r\n";
const QByteArray k15 = ",3,2011_10_15,06:58,170,60,20.761\r\n";
// Has to stand below its three parts: constants of one source file are initialised from top to
// bottom, and a sum placed above them would be built from strings that do not exist yet.
const QByteArray kLog = k13 + k14 + k15;

// One row of each kind against kLog: a day it lacks, one it has alike, one it
// has otherwise, a second reading of that day, and two rows that cannot be taken.
const QByteArray kTable = "date,weight\r\n"
                          "2011-10-12 07:10,61.2\r\n"
                          "2011-10-14 07:00,60.5\r\n"
                          "2011-10-15 07:05,59.8\r\n"
                          "2011-10-15 21:00,60.4\r\n"
                          "2011-10-11,abc\r\n"
                          "2011-10-20 07:00,60\r\n";

// kLog with the 12th of kTable taken in: 61.2 kg at 170 cm, the height of
// the log's nearest record, BMI 21.176; the log's records renumbered behind it.
const QByteArray kMerged = ",1,2011_10_12,07:10,170,61.2,21.176\r\n,2,2011_10_13,07:00,170,61,21.107\r\n"
                           ",3,2011_10_14,07:00,170,60.5,20.934\r\n,4,2011_10_15,06:58,170,60,20.761\r\n";

// What the preview says will become of a row. The row is counted as the model shows it at the
// moment, so its number changes when only the differences are shown.
QString outcome(const ImportPreview& preview, int row)
{
    return preview.model()->index(row, ImportPreviewModel::OutcomeColumn).data().toString();
}

} // namespace

// Qt Test calls init() and cleanup() around each test and around each data row of one, so rows of
// the same test share nothing but the two temporary directories. A slot with the suffix _data
// fills the table of the slot it is named after.
class TestImportPreview : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void previewTellsEachRow();
    void importWritesOnceAndUndoTakesBack_data();
    void importWritesOnceAndUndoTakesBack();
    void cancelWritesNothing();
    void anotherLogShowsBothValues();
    void healthExportPreviewed();
    void unreadableFileTold_data();
    void unreadableFileTold();
    void ambiguousDatesAsked_data();
    void ambiguousDatesAsked();
    void readingCanBeCancelled();
    void conflictCopiesNamedAndMerged_data();
    void conflictCopiesNamedAndMerged();
    void importOptionOpensThePreview();
    void mainDialogOpensWithImport();
    void outcomeCellWhole();
    void ticksChooseEachDay();
    void outcomesTold_data();
    void outcomesTold();
    void poundsShownBothWays();
    void nothingFoundSaysSo();
    void headingTellsHowTheTableWasRead();
    void columnChosenReadsAgain();
    void decimalCommaAsked_data();
    void decimalCommaAsked();
    void unitOfferedWithAnExample_data();
    void unitOfferedWithAnExample();
    void heightAskedOnce();
    void farFromTrendWaitsForATick();
    void differingHeightTold();
    void outOfMemoryTold();
    void sizeKept();

private:
    // Puts a fresh folder with this log in place of the former one and shows a window on it. Files
    // written earlier with writeFile() go with the old folder, so a source file is written after
    // this call.
    HistoryWindow& open(const QByteArray& log);
    // A file of the log's folder with bytes, and its path.
    QString writeFile(const QString& name, const QByteArray& bytes) const;
    // Previews path from the window and does act in the preview; whether it came up.
    bool preview(const QString& path, const std::function<void(ImportPreview&)>& act);

    // These two live as long as the test object, not just for one test: the environment variables
    // set in initTestCase() name them for the whole run. Whatever one test leaves in them, the
    // next one finds unless it is cleared.
    QTemporaryDir m_config;
    QTemporaryDir m_data;
    std::unique_ptr<MessageBox::Recorder> m_boxes;
    // Declared before the window, so that on destruction, which runs in reverse order, the window
    // goes first and its log's folder after it. cleanup() keeps to the same order.
    std::unique_ptr<LogFolderFixture> m_folder;
    std::unique_ptr<HistoryWindow> m_window;
};

void TestImportPreview::initTestCase()
{
    // The chart's goal and the trash: in folders of the test's own.
    QVERIFY(m_config.isValid());
    QVERIFY(m_data.isValid());
    // Set before any settings are opened or anything is moved to the trash, since a path looked up
    // earlier would point at the user's own folders. The data folder is the one in which
    // conflictCopiesNamedAndMerged() looks for trashed copies.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
}

void TestImportPreview::init()
{
    // Eight in the morning of kToday for every test; healthExportPreviewed() moves the clock on
    // because its records are years later. cleanup() gives the real clock back.
    Clock::setFixed(QDateTime(kToday, QTime(8, 0)));
    m_boxes = std::make_unique<MessageBox::Recorder>();
}

void TestImportPreview::cleanup()
{
    // A global that outlives the test which set it. heightAskedOnce() needs a run in which no
    // height is known from anywhere, so a value left by an earlier test would keep its question
    // from being asked.
    g_fHeight = 0;
    // Each test's preview opens at its own default size.
    if (const std::unique_ptr<QSettings> settings = UserSettings::open(nullptr, QString())) {
        // Removing a group takes the keys below it along and leaves the other settings alone.
        // Without this the size chosen in sizeKept() would carry over, and the order of the tests
        // would matter.
        settings->remove(u"import"_qs);
        UserSettings::sync(*settings, nullptr);
    }
    // The window works on the log in the folder, so it is closed while the folder is still there.
    // The recorder goes after both, so that a message raised while they close is still recorded
    // instead of waiting for a click.
    m_window.reset();
    m_folder.reset();
    m_boxes.reset();
    Clock::reset();
}

// Folder first, window second, as the window is given the path of the log. The window belongs to
// the fixture, and the reference returned holds until the next open() or cleanup().
HistoryWindow& TestImportPreview::open(const QByteArray& log)
{
    m_folder = std::make_unique<LogFolderFixture>(log);
    m_window = std::make_unique<HistoryWindow>(m_folder->logPath(), nullptr, 100);
    m_window->show();
    // A warning and no QVERIFY: that macro returns without a value when it fails, which does not
    // compile in a function that returns a reference.
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        qWarning("the history window was never shown");
    return *m_window;
}

// Needs m_folder, but no window: a test may place files before the window is built. The QFile is
// closed as the function returns, so the bytes are on disk before anyone reads the path. A failed
// write only warns and the path is returned all the same; the test then fails on what it finds
// there.
QString TestImportPreview::writeFile(const QString& name, const QByteArray& bytes) const
{
    const QString path = QDir(m_folder->path()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qWarning("could not write %s", qPrintable(path));
    return path;
}

// The modal preview holds up importFile() until it closes, so act has to be registered before the
// call and seen() asked after it. A QCOMPARE that fails inside act leaves only act, not the test;
// the failure is recorded, and the checks after the preview still run. The result is false when
// reading ended in a message or was cancelled.
bool TestImportPreview::preview(const QString& path, const std::function<void(ImportPreview&)>& act)
{
    NextModal<ImportPreview> previewing(act);
    m_window->elsewhere()->importFile(path);
    return previewing.seen();
}

void TestImportPreview::previewTellsEachRow()
{
    open(kLog);
    const QString path = writeFile(QStringLiteral("weights.csv"), kTable);
    QVERIFY(preview(path, [&](ImportPreview& preview) {
        QCOMPARE(preview.windowTitle(), QStringLiteral("記録の取り込み"));
        QCOMPARE(preview.table()->accessibleName(), QStringLiteral("見つかった行"));
        QCOMPARE(preview.headingLabel()->text(), u"「weights.csv」：CSV・TSV の表"_qs);
        QCOMPARE(preview.model()->rowCount(), 6);
        const QStringList lines = {"2", "3", "4", "5", "6", "7"};
        const QStringList kept = {
            "追加",
            "変更なし",
            "既存の記録を残す",
            "スキップ：同じ日の2回目以降の行です",
            "取り込み不可：体重が読み取れません（abc）",
            "取り込み不可：未来の日付です",
        };
        // The new day ticked, the day that differs not; the others cannot be.
        const QList<QVariant> ticks = {Qt::Checked, QVariant(), Qt::Unchecked, QVariant(), QVariant(), QVariant()};
        // An invalid QVariant stands for a row without a box. Both sides are compared, the state
        // drawn and the flag that lets it be changed, as a view could otherwise show a box that
        // does nothing or tick a row that shows none.
        for (int row = 0; row < 6; ++row) {
            QCOMPARE(preview.model()->index(row, ImportPreviewModel::LineColumn).data().toString(), lines[row]);
            QCOMPARE(outcome(preview, row), kept[row]);
            const QModelIndex tick = preview.model()->index(row, ImportPreviewModel::TickColumn);
            QCOMPARE(tick.data(Qt::CheckStateRole), ticks[row]);
            QCOMPARE(bool(tick.flags() & Qt::ItemIsUserCheckable), ticks[row].isValid());
        }
        QCOMPARE(preview.model()->index(0, ImportPreviewModel::TickColumn).data(Qt::AccessibleTextRole).toString(),
                 u"2行目を取り込む"_qs);
        // The day's record of the log beside the file's.
        QCOMPARE(preview.model()->index(2, ImportPreviewModel::WeightColumn).data().toString(), u"59.8"_qs);
        QCOMPARE(preview.model()->index(2, ImportPreviewModel::InLogColumn).data().toString(),
                 u"06:58　60 kg　170 cm"_qs);
        // The height the record would get, from the log's nearest record.
        QCOMPARE(preview.model()->index(0, ImportPreviewModel::HeightColumn).data().toString(), u"170"_qs);
        // The sums cover all six rows: 1 + 1 + 1 + 1 + 2. The second reading of the 15th counts as
        // skipped, not as refused, since it could have been read.
        QCOMPARE(preview.countsLabel()->text(),
                 u"追加 1件、既存の記録を残す 1件、変更なし 1件、スキップ 1件、取り込み不可 2件"_qs);
        // The refused rows do not stretch the span. With them it would run from the 11th to the
        // 20th; it runs from the 12th to the 15th instead.
        QCOMPARE(preview.spanLabel()->text(), u"期間：2011/10/12 から 2011/10/15 まで"_qs);

        // A refused row is read as any other, with a mark; only the second
        // reading of a day stands back.
        for (int row : {4, 5}) {
            const QModelIndex cell = preview.model()->index(row, ImportPreviewModel::OutcomeColumn);
            QVERIFY(!cell.data(Qt::ForegroundRole).isValid());
            QVERIFY(!cell.data(Qt::DecorationRole).value<QIcon>().isNull());
        }
        QCOMPARE(preview.model()->index(3, ImportPreviewModel::OutcomeColumn).data(Qt::ForegroundRole).value<QColor>(),
                 QApplication::palette().color(QPalette::Disabled, QPalette::Text));
        QVERIFY(!preview.model()->index(0, ImportPreviewModel::OutcomeColumn).data(Qt::DecorationRole).isValid());

        // Off at first; on, the file wins the day that differs.
        QCOMPARE(preview.replaceOption()->text(), u"同じ日の記録はファイルの値で上書きする"_qs);
        QVERIFY(!preview.replaceOption()->isChecked());
        // Ticks the row of the 15th through the option, so one record moves from the kept ones to
        // the replaced ones, and the kept ones vanish from the sums instead of being told as 0.
        QTest::mouseClick(preview.replaceOption(), Qt::LeftButton);
        QCOMPARE(outcome(preview, 2), u"上書き"_qs);
        QCOMPARE(preview.model()->index(2, ImportPreviewModel::TickColumn).data(Qt::CheckStateRole), QVariant(Qt::Checked));
        QCOMPARE(preview.countsLabel()->text(), u"追加 1件、上書き 1件、変更なし 1件、スキップ 1件、取り込み不可 2件"_qs);
        // A screen reader hears the sums with the table.
        QVERIFY(QAccessible::queryAccessibleInterface(preview.table())
                    ->text(QAccessible::Description)
                    .startsWith(preview.countsLabel()->text()));
        // The differences are all there is, but not shown alone at first for a table.
        QVERIFY(!preview.differencesOption()->isChecked());
        preview.differencesOption()->click();
        // Only the row of the 14th, which the log has alike, is hidden: six rows become five.
        // Those behind it move up by one, so the day that differs is row 1 now, still ticked.
        QCOMPARE(preview.model()->rowCount(), 5);
        QCOMPARE(outcome(preview, 1), u"上書き"_qs);
    }));
    QCOMPARE(m_folder->logBytes(), kLog);
}

// With the option on, the 15th takes time and weight from the file but its height from the log,
// and the BMI is worked out anew: 59.8 / 1.70² = 20.692. The records before ",4," are the same
// either way.
void TestImportPreview::importWritesOnceAndUndoTakesBack_data()
{
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QByteArray>("log");
    QTest::newRow("the log's records kept") << false << kMerged;
    QTest::newRow("the file's record of a day replaces the log's")
        << true << kMerged.left(kMerged.lastIndexOf(",4,")) + ",4,2011_10_15,07:05,170,59.8,20.692\r\n";
}

void TestImportPreview::importWritesOnceAndUndoTakesBack()
{
    QFETCH(bool, replace);
    QFETCH(QByteArray, log);
    HistoryWindow& window = open(kLog);
    const QString path = writeFile(QStringLiteral("weights.csv"), kTable);
    QVERIFY(preview(path, [&](ImportPreview& preview) {
        // Chosen before the import is started, since the button takes what is ticked at that
        // moment: the new day alone, or the new day and the 15th.
        preview.replaceOption()->setChecked(replace);
        // Enter on the button presses it, as Space and the mouse do.
        preview.importButton()->setFocus();
        QTest::keyClick(preview.importButton(), Qt::Key_Return);
    }));
    QVERIFY(m_boxes->shown.isEmpty());
    QCOMPARE(m_folder->logBytes(), log);
    // The newest record written is selected.
    QCOMPARE(window.model()->logRow(window.table()->currentIndex().row()), replace ? 3 : 0);

    // One change, taken back whole.
    QTest::mouseClick(window.undoButton(), Qt::LeftButton);
    QCOMPARE(m_folder->logBytes(), kLog);
    // One step back has to bring back both the day added and the day replaced, and leave nothing
    // further to undo. An import written record by record would still offer a step here.
    QVERIFY(!window.model()->canUndo());
}

void TestImportPreview::cancelWritesNothing()
{
    HistoryWindow& window = open(kLog);
    const QString path = writeFile(QStringLiteral("weights.csv"), kTable);
    QVERIFY(preview(path, [&](ImportPreview& preview) {
        // Gives the import a day to overwrite as well as one to add, so that a preview that wrote
        // despite being cancelled would show in the log's bytes.
        preview.replaceOption()->setChecked(true);
        // A stray Enter on the table presses no button.
        QTest::keyClick(preview.table(), Qt::Key_Return);
        QVERIFY(preview.isVisible());
        QTest::mouseClick(preview.cancelButton(), Qt::LeftButton);
    }));
    QCOMPARE(m_folder->logBytes(), kLog);
    // The bytes alone would not tell a log left untouched from one written again with the same
    // content; an open undo step would.
    QVERIFY(!window.model()->canUndo());
    QVERIFY(m_boxes->shown.isEmpty());
    // Esc, as キャンセル.
    QVERIFY(preview(path, [&](ImportPreview& preview) { QTest::keyClick(&preview, Qt::Key_Escape); }));
    QCOMPARE(m_folder->logBytes(), kLog);
}

void TestImportPreview::anotherLogShowsBothValues()
{
    open(kLog);
    // A backup with the 15th weighed otherwise and a line that is no record.
    const QString path =
        writeFile(QStringLiteral("backup.csv"), k13 + "a note\r\n" + ",3,2011_10_15,06:58,170,61.5,21.280\r\n");
    // The backup has three lines: the 13th alike, a note and the 15th with 61.5 kg. Its lack of
    // the 14th shows nowhere, as the preview lists the file's lines and not the log's.
    QVERIFY(preview(path, [&](ImportPreview& preview) {
        // A copy of the log shows what differs from it, at first.
        QCOMPARE(preview.differencesOption()->text(), ImportPreview::kDifferencesOption);
        QVERIFY(preview.differencesOption()->isChecked());
        QCOMPARE(preview.model()->rowCount(), 2);
        QCOMPARE(outcome(preview, 0), u"取り込み不可：記録の形ではありません（a note）"_qs);
        QCOMPARE(outcome(preview, 1), u"既存の記録を残す"_qs);
        // With ticks and counts as before.
        QVERIFY(preview.model()->setTicked(1, true));
        QCOMPARE(preview.countsLabel()->text(), u"上書き 1件、変更なし 1件、取り込み不可 1件"_qs);
        preview.differencesOption()->click();
        // The 13th comes back in front, so the row ticked as 1 is 2 now. The tick belongs to the
        // entry and not to its place in the view, and it has to survive the change.
        QCOMPARE(preview.model()->rowCount(), 3);
        QCOMPARE(outcome(preview, 0), u"変更なし"_qs);
        QCOMPARE(outcome(preview, 2), u"上書き"_qs);
        QCOMPARE(preview.model()->index(2, ImportPreviewModel::TimeColumn).data().toString(), u"06:58"_qs);
        QCOMPARE(preview.model()->index(2, ImportPreviewModel::WeightColumn).data().toString(), u"61.5"_qs);
        QCOMPARE(preview.model()->index(2, ImportPreviewModel::InLogColumn).data().toString(),
                 u"06:58　60 kg　170 cm"_qs);
        QCOMPARE(preview.headingLabel()->text(), u"「backup.csv」：brelvik の記録ファイル"_qs);
    }));
}

void TestImportPreview::healthExportPreviewed()
{
    // The export's days are in January 2024. Under the clock set in init() they would lie years
    // ahead and be refused as future dates.
    Clock::setFixed(QDateTime(QDate(2024, 2, 1), QTime(8, 0)));
    // A log that goes on to the export's days, at about their weight.
    open(",1,2024_01_20,07:00,170,70.5,24.394\r\n");
    QFile fixture(QDir(QStringLiteral(BRELVIK_IMPORT_FIXTURES)).filePath(QStringLiteral("export.xml")));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const QString path = writeFile(QStringLiteral("export.xml"), fixture.readAll());
    QVERIFY(preview(path, [&](ImportPreview& preview) {
        // The source named once, as the glossary names Apple Health's export.
        QCOMPARE(preview.headingLabel()->text(), u"「export.xml」：ヘルスケアの書き出しデータ"_qs);
        // Each row is joined from the date column on, in the order the columns have: date, time,
        // weight, height, record in the log, outcome. The fifth field is empty throughout because
        // the log has no record of these days. For the weight in pounds, 154.8 × 0.45359237 =
        // 70.216, shown as 70.22.
        QStringList rows;
        for (int row = 0; row < preview.model()->rowCount(); ++row) {
            QStringList cells;
            for (int column = ImportPreviewModel::DateColumn; column < ImportPreviewModel::ColumnCount; ++column)
                cells << preview.model()->index(row, column).data().toString();
            rows << cells.join(u'|');
        }
        // Pounds in kilograms beside the pounds written, the height of the day
        // from the export's own Height records (feet here) told where it is
        // not the log's, the second reading of the 31st left out.
        QCOMPARE(rows, (QStringList{u"2024/01/29|07:10|70.4|170||追加"_qs,
                                    u"2024/01/30|07:05|70.22（154.8 lb）|170.69||追加：身長が記録ファイルと異なります"_qs,
                                    u"2024/01/31|06:50|70.2|170.69||追加：身長が記録ファイルと異なります"_qs,
                                    u"2024/01/31|20:00|71|||スキップ：同じ日の2回目以降の行です"_qs}));
    }));
}

void TestImportPreview::unreadableFileTold_data()
{
    QTest::addColumn<QByteArray>("bytes"); // null: no file at all
    QTest::addColumn<QString>("cause");
    QTest::newRow("no weight column") << QByteArray("date,fat\r\n2011-10-12,20\r\n")
                                      << u"体重の列が見つかりません（見つかった列：date、fat）。"_qs;
    QTest::newRow("empty") << QByteArray("  \r\n") << u"ファイルが空のため、取り込める行がありません。"_qs;
    // The length is given because the bytes contain zeros. Without it the array would end at the
    // first of them, after 8 bytes, and the rest would be lost.
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                            << u"テキストのファイルではないため、読み取れません。"_qs;
    QTest::newRow("gone") << QByteArray() << QString();
}

void TestImportPreview::unreadableFileTold()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, cause);
    open(kLog);
    // Asks for null and not for empty: a null array means that no file is to be written, so that
    // the path leads nowhere, whereas an empty one would still make a file.
    const QString path = bytes.isNull() ? QDir(m_folder->path()).filePath(QStringLiteral("gone.csv"))
                                        : writeFile(QStringLiteral("other.csv"), bytes);
    QVERIFY(!preview(path, [](ImportPreview&) {}));
    QCOMPARE(m_boxes->shown.size(), 1);
    const MessageBox::Shown& box = m_boxes->shown[0];
    QCOMPARE(box.caption, ImportPreview::kCaption);
    QCOMPARE(box.icon, MessageBox::Icon::Error);
    QCOMPARE(box.owner, m_window.get());
    // The text for no cause is the common beginning of each such message. The path is checked
    // through it, and the cause separately at the end, where a data row names one.
    QVERIFY2(box.text.startsWith(RecordsFromElsewhere::unreadableText(path, QString())), qPrintable(box.text));
    if (!cause.isEmpty())
        QVERIFY2(box.text.endsWith(cause), qPrintable(box.text));
    QCOMPARE(m_folder->logBytes(), kLog);
}

// The number is the index of the button pressed: 0 takes 03/04/2011 as 3 April, 1 as 4 March, and
// -1 closes the question without an answer, so no preview comes and no dates are collected.
void TestImportPreview::ambiguousDatesAsked_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QStringList>("dates");
    QTest::newRow("day first") << 0 << QStringList{"2011/04/03", "2011/05/04"};
    QTest::newRow("month first") << 1 << QStringList{"2011/03/04", "2011/04/05"};
    QTest::newRow("given up") << -1 << QStringList();
}

void TestImportPreview::ambiguousDatesAsked()
{
    QFETCH(int, choice);
    QFETCH(QStringList, dates);
    open(kLog);
    m_boxes->choices = {choice};
    // The reader names a date of the file that reads both ways.
    ImportReading::Gate gate;
    // Runs after a reading and marks the plan as ambiguous whatever the reader made of the file.
    // The gate is handed to nobody: it takes effect by existing, so it has to stand before
    // preview() is called and until it returns.
    gate.afterRead = [](ImportPlan& plan, const ImportOptions&) { plan.setDateOrderExample(u"03/04/2011"_qs); };
    const QString path = writeFile(QStringLiteral("dates.csv"), "date,weight\n03/04/2011,60\n04/05/2011,61\n");
    QStringList shown;
    const bool previewed = preview(path, [&](ImportPreview& preview) {
        for (int row = 0; row < preview.model()->rowCount(); ++row)
            shown << preview.model()->index(row, ImportPreviewModel::DateColumn).data().toString();
    });
    // One question however often the file is read: the gate names the example date after a reading
    // made with the answer too, and that must not ask again.
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown[0].caption, RecordsFromElsewhere::kDateOrderCaption);
    QCOMPARE(m_boxes->shown[0].text, u"03/04/2011 は 4月3日、それとも 3月4日？"_qs);
    // The order of the choices is what gives the answer its meaning: day first at index 0, month
    // first at index 1, as the data rows count them.
    QCOMPARE(RecordsFromElsewhere::dateOrderChoices(u"03/04/2011"_qs), (QStringList{u"4月3日"_qs, u"3月4日"_qs}));
    // A file that names none is asked the question of any such file.
    QCOMPARE(RecordsFromElsewhere::dateOrderQuestion(QString()), RecordsFromElsewhere::kDateOrderQuestion);
    QCOMPARE(RecordsFromElsewhere::dateOrderChoices(u"2011/03/04"_qs), RecordsFromElsewhere::kDateOrders);
    QCOMPARE(previewed, choice >= 0);
    QCOMPARE(shown, dates);
}

void TestImportPreview::readingCanBeCancelled()
{
    open(kLog);
    const QString path = writeFile(QStringLiteral("weights.csv"), kTable);
    // Reading waits at its first report until the cancel button has been
    // pressed; never for good, whatever happens.
    QSemaphore pressed;
    // Declared after the semaphore and so destroyed before it: the callback holds a reference to
    // it and must not outlive it.
    ImportReading::Gate gate;
    gate.atFirstReport = [&] { pressed.tryAcquire(1, 10000); };
    QString label;
    // Two hooks wait at the same time here, this one for the progress dialog and the one inside
    // preview() for the preview. Each takes only a window of its own type. The label is copied out
    // because the dialog is gone by the time it is compared.
    NextModal<QProgressDialog> cancelling([&](QProgressDialog& progress) {
        label = progress.labelText();
        QTest::mouseClick(progress.findChild<QPushButton*>(), Qt::LeftButton);
        pressed.release();
    });
    // False, since a cancelled reading leads to no preview. That no message box was recorded is
    // checked below: giving up is the user's wish and not an error to be told.
    QVERIFY(!preview(path, [](ImportPreview&) {}));
    pressed.release(); // should the bar never have come
    QVERIFY(cancelling.seen());
    QCOMPARE(label, ImportReading::kLabel);
    QVERIFY(m_boxes->shown.isEmpty());
    QCOMPARE(m_folder->logBytes(), kLog);
}

void TestImportPreview::conflictCopiesNamedAndMerged_data()
{
    QTest::addColumn<bool>("trash");
    QTest::newRow("moved to the trash") << true;
    QTest::newRow("kept") << false;
}

void TestImportPreview::conflictCopiesNamedAndMerged()
{
    QFETCH(bool, trash);
    // Each copy knows the 12th, which the log lacks.
    m_folder = std::make_unique<LogFolderFixture>(kLog);
    // The copy holds the log's three records and the 12th, so merging it adds one record and finds
    // the others unchanged. The result is therefore the copy itself, byte for byte.
    const QByteArray copy = kMerged;
    // m_data is shared by both data rows. The first moves a copy of this name into the trash, and
    // the second checks that none is there, so it would fail on what the first left behind. A
    // folder that does not exist counts as removed.
    QVERIFY(QDir(m_data.filePath(u"Trash"_qs)).removeRecursively());
    const QStringList names = {
        QStringLiteral("brelvik.sync-conflict-20111015-071000-ABCDEFG.csv"),
        QStringLiteral("brelvik (conflicted copy 2011-10-15 081000).csv"),
        QStringLiteral("brelvik (Taro's conflicted copy 2011-10-15).csv"),
    };
    // The copies are written before the window is built, which is why this test does not use
    // open(): the banner has to find them when the window comes up.
    for (const QString& name : names)
        writeFile(name, copy);
    // A file that begins with the log's name but carries no mark of a conflict. With it in the
    // folder the banner still has to offer three copies, not four.
    writeFile(QStringLiteral("brelvik-backup.csv"), copy);
    m_window = std::make_unique<HistoryWindow>(m_folder->logPath(), nullptr, 100);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    ConflictBanner& banner = *m_window->elsewhere()->banner();
    QVERIFY(banner.isVisible());
    QCOMPARE(banner.mergeButtons().size(), 3);
    QStringList named;
    for (QPushButton* merge : banner.mergeButtons()) {
        QCOMPARE(merge->text(), u"コピーを取り込む…"_qs);
        named << merge->accessibleName();
    }
    // Oldest first: Dropbox's names only its day.
    QCOMPARE(named, (QStringList{names[2] + u" を取り込む"_qs, names[0] + u" を取り込む"_qs,
                                 names[1] + u" を取り込む"_qs}));
    QCOMPARE(banner.findChild<QLabel*>()->text(),
             u"同期サービスが、この記録ファイルの競合コピーを残しています。取り込むと、コピーにしかない記録が記録ファイルに加わります。"_qs);

    // The answer to the question about the trash, which comes after the import. It has to be set
    // before the click, because that click returns only when preview and question are both over.
    m_boxes->yes = trash;
    NextModal<ImportPreview> merging([](ImportPreview& preview) {
        QCOMPARE(outcome(preview, 0), u"追加"_qs);
        QTest::mouseClick(preview.importButton(), Qt::LeftButton);
    });
    // The buttons are in order of age, not in the order of names: the second one belongs to
    // names[0], of 07:10, behind the copy that tells only its day. The checks below look at that
    // file.
    QTest::mouseClick(banner.mergeButtons()[1], Qt::LeftButton);
    QVERIFY(merging.seen());
    QCOMPARE(m_folder->logBytes(), kMerged);

    // Then the copy is offered to the trash, never deleted.
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown[0].caption, RecordsFromElsewhere::kTrashCaption);
    QCOMPARE(m_boxes->shown[0].text, RecordsFromElsewhere::trashQuestion(names[0]));
    QCOMPARE(QFile::exists(QDir(m_folder->path()).filePath(names[0])), !trash);
    // The trash keeps its files in a folder "files" below the data directory. Found there and
    // missing from the log's folder means moved; neither copied nor deleted would pass both
    // checks.
    QCOMPARE(QFile::exists(QDir(m_data.path()).filePath(u"Trash/files/"_qs + names[0])), trash);
    QCOMPARE(banner.mergeButtons().size(), trash ? 2 : 3);
}

void TestImportPreview::importOptionOpensThePreview()
{
    m_folder = std::make_unique<LogFolderFixture>(kLog);
    const QString path = writeFile(QStringLiteral("weights.csv"), kTable);
    // Armed inside the preview's callback and not at the start: the history window is the
    // preview's parent and already there, and a hook set earlier could close it before the import
    // came up. It is declared out here so that it lives until openWithImport() returns.
    std::unique_ptr<NextModal<HistoryWindow>> closing;
    NextModal<ImportPreview> importing([&](ImportPreview& preview) {
        QVERIFY(qobject_cast<HistoryWindow*>(preview.parentWidget()));
        QTest::mouseClick(preview.importButton(), Qt::LeftButton);
        closing = std::make_unique<NextModal<HistoryWindow>>([](HistoryWindow&) {});
    });
    ModalHistory().openWithImport(m_folder->logPath(), path, 0, nullptr);
    QVERIFY(importing.seen());
    // The pointer is empty if the preview never came, so it is tested before it is used.
    QVERIFY(closing && closing->seen());
    QCOMPARE(m_folder->logBytes(), kMerged);

    // 「取り込む…」 asks the open dialog for a file, and previews the one chosen.
    open(kLog);
    // Written again, because open() has just replaced the folder and the earlier file went with
    // it. The answerer has to exist before the button is pressed, or a real dialog would wait for
    // the user.
    OpenDialog::Answerer answers({writeFile(QStringLiteral("weights.csv"), kTable)});
    NextModal<ImportPreview> previewing([](ImportPreview&) {});
    QTest::mouseClick(m_window->elsewhere()->importButton(), Qt::LeftButton);
    QVERIFY(previewing.seen());
    QCOMPARE(answers.requests.size(), 1);
    QCOMPARE(answers.requests[0].caption, RecordsFromElsewhere::kOpenCaption);
    QCOMPARE(answers.requests[0].filters, RecordsFromElsewhere::kOpenFilters);
    // Another program's file is 体重データ, and every kind the readers take is in its pattern.
    QCOMPARE(answers.requests[0].filters.value(0), u"体重データ (*.csv *.tsv *.txt *.xml *.zip *.json)"_qs);
}

void TestImportPreview::mainDialogOpensWithImport()
{
    m_boxes.reset(); // the fixture records the boxes
    // Brings a log folder of its own, so m_folder stays empty in this test. That is why the source
    // file is written by hand below: writeFile() works through m_folder.
    DialogFixture ui(kLog);
    QVERIFY(ui.ready());
    CbrelvikDlg& dlg = ui.start();
    const QString path = QDir(ui.folder.path()).filePath(QStringLiteral("weights.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kTable);
    file.close();
    // The path is stored first and taken up by OnImportFile(). The file was closed before that, so
    // that what was written is out of the buffer when the import reads it.
    dlg.SetImportFile(path);
    std::unique_ptr<NextModal<HistoryWindow>> closing;
    NextModal<ImportPreview> cancelling([&](ImportPreview& preview) {
        // The chain of owners is preview, history window, main dialog. With a link missing, a
        // modal window could end up behind the one it blocks.
        QCOMPARE(preview.parentWidget()->parentWidget(), &dlg);
        closing = std::make_unique<NextModal<HistoryWindow>>([](HistoryWindow&) {});
    });
    dlg.OnImportFile();
    QVERIFY(cancelling.seen());
    QVERIFY(ui.boxes.shown.isEmpty());
    QCOMPARE(ui.folder.logBytes(), kLog);
}

void TestImportPreview::outcomeCellWhole()
{
    // Run at the default scale and at two device pixels to a pixel.
    open(kLog);
    const QString path = writeFile(QStringLiteral("weights.csv"), kTable);
    QVERIFY(preview(path, [&](ImportPreview& preview) {
        QTableView& table = *preview.table();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        // The two refused rows are the ones with both an icon and a long reason, so they need the
        // most room. The delegate is asked for the width with the icon counted in, and the column
        // must give at least that much; a narrower one would cut the reason short.
        for (int row : {4, 5}) {
            const QModelIndex cell = preview.model()->index(row, ImportPreviewModel::OutcomeColumn);
            QStyleOptionViewItem option;
            option.initFrom(&table);
            option.font = table.font();
            option.features |= QStyleOptionViewItem::HasDecoration;
            option.decorationSize = QSize(table.style()->pixelMetric(QStyle::PM_SmallIconSize),
                                          table.style()->pixelMetric(QStyle::PM_SmallIconSize));
            const int needed = table.itemDelegateForIndex(cell)->sizeHint(option, cell).width();
            QVERIFY2(table.columnWidth(ImportPreviewModel::OutcomeColumn) >= needed,
                     qPrintable(QStringLiteral("%1 needs %2 px, has %3")
                                    .arg(cell.data().toString())
                                    .arg(needed)
                                    .arg(table.columnWidth(ImportPreviewModel::OutcomeColumn))));
            // And the column is in sight, whole.
            QVERIFY(table.columnViewportPosition(ImportPreviewModel::OutcomeColumn)
                        + table.columnWidth(ImportPreviewModel::OutcomeColumn)
                    <= table.viewport()->width());
        }
        QCOMPARE(outcome(preview, 5), u"取り込み不可：未来の日付です"_qs);
    }));
}

void TestImportPreview::ticksChooseEachDay()
{
    open(kLog);
    const QString path = writeFile(QStringLiteral("weights.csv"), kTable);
    QVERIFY(preview(path, [&](ImportPreview& preview) {
        // Every change the model signals is one it really makes.
        QAbstractItemModelTester tester(preview.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTableView& table = *preview.table();
        // Space on the day that differs ticks it, whichever cell has the keyboard.
        table.selectionModel()->setCurrentIndex(preview.model()->index(2, ImportPreviewModel::OutcomeColumn),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QTest::keyClick(&table, Qt::Key_Space);
        QCOMPARE(outcome(preview, 2), u"上書き"_qs);
        // Ticked by hand, one differing day of one is all: the shortcut shows it so.
        QVERIFY(preview.replaceOption()->isChecked());
        // The new day unticked: skipped.
        table.selectionModel()->setCurrentIndex(preview.model()->index(0, ImportPreviewModel::TickColumn),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QTest::keyClick(&table, Qt::Key_Space);
        // Unticking turns a new day into a skipped one, so the sum of skipped rows is 2: this day
        // and the second reading of the 15th. The import stays possible because the 15th is still
        // ticked.
        QCOMPARE(outcome(preview, 0), u"スキップ"_qs);
        QCOMPARE(preview.countsLabel()->text(), u"上書き 1件、変更なし 1件、スキップ 2件、取り込み不可 2件"_qs);
        QVERIFY(preview.importButton()->isEnabled());
        // Space on a row that cannot be ticked does nothing.
        table.selectionModel()->setCurrentIndex(preview.model()->index(4, ImportPreviewModel::TickColumn),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QTest::keyClick(&table, Qt::Key_Space);
        QVERIFY(!preview.model()->index(4, ImportPreviewModel::TickColumn).data(Qt::CheckStateRole).isValid());
        // Nothing ticked, nothing to write.
        QTest::mouseClick(preview.replaceOption(), Qt::LeftButton);
        // The option had become checked through the tick set by hand, so this click takes it off
        // and unticks the 15th. The 12th was unticked before, which leaves nothing to write.
        QVERIFY(!preview.importButton()->isEnabled());
        QCOMPARE(preview.countsLabel()->text(), u"既存の記録を残す 1件、変更なし 1件、スキップ 2件、取り込み不可 2件"_qs);
        // The mouse on the box ticks the day that differs again.
        const QRect box = table.visualRect(preview.model()->index(2, ImportPreviewModel::TickColumn));
        // Where the box lies within its cell is up to the style, so the style is asked for it. A
        // click at the middle of the cell could miss the box. visualRect() gives viewport
        // coordinates, and the click therefore goes to the viewport and not to the table.
        QStyleOptionViewItem option;
        option.initFrom(&table);
        option.rect = box;
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect check = table.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &table);
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, check.center());
        QCOMPARE(outcome(preview, 2), u"上書き"_qs);
        QVERIFY(preview.importButton()->isEnabled());
        // Shown alone, the differences keep their ticks.
        preview.differencesOption()->click();
        QCOMPARE(preview.model()->rowCount(), 5);
        QCOMPARE(outcome(preview, 1), u"上書き"_qs);
        QTest::mouseClick(preview.importButton(), Qt::LeftButton);
    }));
    // Only the day ticked is written: the file's record of the 15th.
    QCOMPARE(m_folder->logBytes(), k13 + k14 + ",3,2011_10_15,07:05,170,59.8,20.692\r\n");
    QCOMPARE(m_window->importedLabel()->text(), u"1件を取り込みました（上書き 1件）。「元に戻す」で取り消せます。"_qs);
}

// A tick decides the first word and a doubt is appended as its reason. The same doubt about the
// trend gives a skipped row when unticked and an added row when ticked, still with the reason, so
// that a choice made by hand does not hide it.
void TestImportPreview::outcomesTold_data()
{
    using Status = ImportPlan::Status;
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("far");
    QTest::addColumn<bool>("heightDiffers");
    QTest::addColumn<QString>("text");
    QTest::newRow("added") << int(Status::Added) << true << false << false << u"追加"_qs;
    QTest::newRow("added, unticked") << int(Status::Added) << false << false << false << u"スキップ"_qs;
    QTest::newRow("far from the trend") << int(Status::Added) << false << true << false
                                        << u"スキップ：移動平均から大きく離れています"_qs;
    QTest::newRow("far, ticked") << int(Status::Added) << true << true << false
                                 << u"追加：移動平均から大きく離れています"_qs;
    QTest::newRow("differs, kept") << int(Status::InLogDiffers) << false << false << false << u"既存の記録を残す"_qs;
    QTest::newRow("differs in height") << int(Status::InLogDiffers) << true << false << true
                                       << u"上書き：身長が記録ファイルと異なります"_qs;
    QTest::newRow("several in the log") << int(Status::InLogSeveral) << false << false << false
                                        << u"既存の記録を残す：記録ファイルのこの日には記録が複数あります"_qs;
    QTest::newRow("the same") << int(Status::InLog) << false << false << false << u"変更なし"_qs;
}

void TestImportPreview::outcomesTold()
{
    QFETCH(int, status);
    QFETCH(bool, ticked);
    QFETCH(bool, far);
    QFETCH(bool, heightDiffers);
    QFETCH(QString, text);
    // Built by hand, as the text depends on nothing but the entry: no file, log or window is
    // needed. The status comes through the data table as an int and is turned back here.
    ImportPlan::Entry entry;
    entry.status = ImportPlan::Status(status);
    entry.ticked = ticked;
    entry.farFromTrend = far;
    entry.heightDiffers = heightDiffers;
    QCOMPARE(ImportPreviewModel::outcomeText(entry), text);
    // Only these rows can be ticked.
    QCOMPARE(ImportPreviewModel::tickable(entry),
             entry.status == ImportPlan::Status::Added || entry.status == ImportPlan::Status::InLogDiffers);
}

void TestImportPreview::poundsShownBothWays()
{
    open(kLog);
    // A plan as a reader of pounds fills it: 168.0 lb is 76.20 kg.
    ImportPlan plan(ImportPlan::Source::Table, writeFile(u"lb.csv"_qs, "date,weight (lb)\n"), kToday);
    ImportRow row;
    row.line = 2;
    row.year = 2011;
    row.first = 10;
    row.second = 12;
    // In hundredths of a kilogram: 168.0 × 0.45359237 = 76.20, stored as 7620. The pounds in
    // brackets are worked back from it, which is why the flag beside it has to say how the value
    // was written.
    row.weight = 7620;
    row.pounds = true;
    plan.add(row);
    // The plan is closed after its last row and before it is compared. The comparison then takes
    // the plan over by move, so the variable is not to be used after the next line.
    plan.finish();
    ImportComparison compared = std::move(plan).compare(m_window->model()->history(), 0);
    ImportPreview preview(compared, m_window->model()->history(), m_window.get());
    QCOMPARE(preview.model()->index(0, ImportPreviewModel::WeightColumn).data().toString(), u"76.2（168.0 lb）"_qs);
    // The same weight without the pounds flag: no brackets, which shows that the flag and not the
    // value brings them out.
    ImportPlan::Entry kg;
    kg.weight = 7620;
    QCOMPARE(ImportPreviewModel::weightText(kg), u"76.2"_qs);
}

void TestImportPreview::nothingFoundSaysSo()
{
    open(kLog);
    // A health export of steps alone has no rows.
    ImportPlan plan(ImportPlan::Source::HealthExport, writeFile(u"export.xml"_qs, "<HealthData/>"), kToday);
    // Finished without a single row added, the state in which a file was readable but held no
    // weights. That is no error: the preview is built and says so, with nothing to import.
    plan.finish();
    ImportComparison compared = std::move(plan).compare(m_window->model()->history(), 0);
    ImportPreview preview(compared, m_window->model()->history(), m_window.get());
    QCOMPARE(preview.countsLabel()->text(), u"このファイルには体重データがありません"_qs);
    QVERIFY(!preview.importButton()->isEnabled());
    // Asks isHidden() because this preview is never shown: isVisible() would be false for each of
    // its labels and prove nothing.
    QVERIFY(preview.spanLabel()->isHidden());
    // Counts of none are left out.
    ImportPreviewModel::Counts counts;
    counts.added = 25;
    counts.refused = 1;
    QCOMPARE(ImportPreviewModel::countsText(counts), u"追加 25件、取り込み不可 1件"_qs);
}

void TestImportPreview::headingTellsHowTheTableWasRead()
{
    open(kLog);
    ImportReading::Gate gate;
    gate.afterRead = [](ImportPlan& plan, const ImportOptions&) {
        ImportPlan::TableLayout layout;
        layout.columns = {u"date"_qs, u"weight"_qs};
        layout.mapping.date = 0;
        layout.mapping.weight = 1;
        layout.headerLine = 3;
        layout.heightInMetres = true;
        plan.setTableLayout(layout);
    };
    const QString path = writeFile(QStringLiteral("weights.csv"), kTable);
    QVERIFY(preview(path, [&](ImportPreview& preview) {
        QCOMPARE(preview.headingLabel()->text(), u"「weights.csv」：CSV・TSV の表\n3行目を見出しの行として読み取りました。\n"
                                                 "身長は単位がないため、メートルの値として読み取りました。"_qs);
    }));
}

void TestImportPreview::columnChosenReadsAgain()
{
    open(kLog);
    // A reader that takes the columns it is given, as the table's does.
    QList<std::optional<TableMapping>> asked;
    ImportReading::Gate gate;
    // Keeps what each reading was asked for. The first comes without a mapping and gets the
    // default one; later ones carry the user's choice, which is put back on the plan so that the
    // boxes show it.
    gate.afterRead = [&](ImportPlan& plan, const ImportOptions& options) {
        asked << options.mapping;
        ImportPlan::TableLayout layout;
        layout.columns = {u"date"_qs, u"weight"_qs, u"fat"_qs};
        layout.mapping.date = 0;
        layout.mapping.weight = 1;
        if (options.mapping)
            layout.mapping = *options.mapping;
        plan.setTableLayout(layout);
    };
    // kTable with a third column the weight may be read from, as the reader reads it.
    const QByteArray withFat = "date,weight,fat\r\n"
                               "2011-10-12 07:10,61.2,61.1\r\n"
                               "2011-10-14 07:00,60.5,60.4\r\n"
                               "2011-10-15 07:05,59.8,59.7\r\n"
                               "2011-10-15 21:00,60.4,60.3\r\n"
                               "2011-10-11,abc,abc\r\n"
                               "2011-10-20 07:00,60,59.9\r\n";
    const QString path = writeFile(QStringLiteral("weights.csv"), withFat);
    QVERIFY(preview(path, [&](ImportPreview& preview) {
        const QList<QComboBox*>& choices = preview.columnChoices();
        QCOMPARE(choices.size(), 5);
        QStringList names;
        for (QComboBox* choice : choices)
            names << choice->accessibleName();
        QCOMPARE(names, (QStringList{u"日付の列"_qs, u"時刻の列"_qs, u"体重の列"_qs, u"身長の列"_qs, u"単位の列"_qs}));
        QCOMPARE(choices[0]->currentText(), u"date"_qs);
        QCOMPARE(choices[1]->currentText(), u"なし"_qs);
        QCOMPARE(choices[2]->currentText(), u"weight"_qs);
        // Four entries for three columns: "none" comes first, then date, weight and fat. A
        // column's place in the box is thus one more than its index in the mapping, where fat is
        // 2.
        QCOMPARE(choices[2]->count(), 4);
        // The weight from the third column: the file is read again by it.
        choices[2]->setFocus();
        QTest::keyClick(choices[2], Qt::Key_Down);
        // Checked straight after the key press: the second reading is over by the time keyClick()
        // returns, so nothing has to be waited for.
        QCOMPARE(asked.size(), 2);
        QVERIFY(asked[1]);
        QCOMPARE(asked[1]->weight, 2);
        QCOMPARE(asked[1]->date, 0);
        QCOMPARE(choices[2]->currentText(), u"fat"_qs);
        QCOMPARE(preview.model()->rowCount(), 6);
        QCOMPARE(outcome(preview, 0), u"追加"_qs);
        QVERIFY(m_boxes->shown.isEmpty());

        // A file that no longer reads is told over the preview, which stays as it was.
        gate.instead = [&] { throw FileError(path, u"gone"_qs); };
        choices[0]->setFocus();
        // Moves the date choice from the first column to the second, which asks for a reading that
        // now fails. The box has to go back to "date", or it would name a column the rows shown
        // were not read from.
        QTest::keyClick(choices[0], Qt::Key_Down);
        QCOMPARE(m_boxes->shown.size(), 1);
        // Owned by the preview and not by the history window as other reading errors are, since
        // the preview is the modal window on top and a message behind it could not be answered.
        QCOMPARE(m_boxes->shown[0].owner, &preview);
        QCOMPARE(m_boxes->shown[0].text, RecordsFromElsewhere::unreadableText(path, u"gone"_qs));
        QCOMPARE(choices[0]->currentText(), u"date"_qs);
        QCOMPARE(preview.model()->rowCount(), 6);
    }));
}

void TestImportPreview::decimalCommaAsked_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("a decimal comma") << true;
    QTest::newRow("no") << false;
}

void TestImportPreview::decimalCommaAsked()
{
    QFETCH(bool, yes);
    open(kLog);
    QList<std::optional<bool>> asked;
    ImportReading::Gate gate;
    gate.afterRead = [&](ImportPlan& plan, const ImportOptions& options) {
        asked << options.decimalComma;
        ImportPlan::TableLayout layout;
        // The third column has no name: the line "2011-10-12,61,2" has three fields under two
        // headings, which is how 61,2 looks when the comma also separates the columns.
        layout.columns = {u"date"_qs, u"weight"_qs, u""_qs};
        // Open only while no answer has been given. The second reading carries one, so the plan no
        // longer asks and the question cannot come twice.
        layout.decimalCommaOpen = !options.decimalComma;
        plan.setTableLayout(layout);
    };
    m_boxes->answers = {yes};
    const QString path = writeFile(QStringLiteral("weights.csv"), "date,weight\r\n2011-10-12,61,2\r\n");
    QVERIFY(preview(path, [&](ImportPreview&) {}));
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown[0].caption, RecordsFromElsewhere::kDecimalCommaCaption);
    QCOMPARE(m_boxes->shown[0].text, RecordsFromElsewhere::kDecimalCommaQuestion);
    // Read again with the answer, only when it changes the reading.
    QCOMPARE(asked.size(), yes ? 2 : 1);
    QVERIFY(!asked[0]);
    if (yes)
        QCOMPARE(asked[1], std::optional<bool>(true));
}

// 132.3 × 0.45359237 = 60.01 kg, close to the log's 60, so the row is added. Kept as 132.3 kg it
// lies far from the trend and waits unticked.
void TestImportPreview::unitOfferedWithAnExample_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("pounds") << true << u"60.01（132.3 lb）"_qs << u"追加"_qs;
    QTest::newRow("kept in kilograms") << false << u"132.3"_qs << u"スキップ：移動平均から大きく離れています"_qs;
}

void TestImportPreview::unitOfferedWithAnExample()
{
    QFETCH(bool, yes);
    QFETCH(QString, weight);
    QFETCH(QString, outcome);
    open(kLog);
    // Weights of the log's own in pounds, in a column that names no unit.
    m_boxes->answers = {yes};
    const QString path =
        writeFile(QStringLiteral("weights.csv"), "date,weight\r\n2011-10-10,132.3\r\n2011-10-11,132.5\r\n");
    QVERIFY(preview(path, [&](ImportPreview& preview) {
        QCOMPARE(preview.model()->index(0, ImportPreviewModel::WeightColumn).data().toString(), weight);
        // The leading :: is needed: the string fetched above has the same name and hides the
        // helper function within this test.
        QCOMPARE(::outcome(preview, 0), outcome);
    }));
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown[0].caption, RecordsFromElsewhere::kUnitCaption);
    QCOMPARE(m_boxes->shown[0].text,
             u"このファイルの体重は、記録ファイルの体重のおよそ 2.2 倍です。ポンドで書かれた値として読み取りますか？\n"
             "例：132.3 は、キログラムとしては 132.3 kg、ポンドとしては 60.01 kg です。"_qs);
    // The same question the other way round, which no file here brings up. The weight is given in
    // hundredths of a kilogram: 6001 is 60.01 kg, or 132.3 lb.
    QCOMPARE(RecordsFromElsewhere::unitQuestion(ImportPlan::UnitOffer::ReadAsKilograms, 6001),
             u"このファイルの体重は、ポンドとして読み取ると記録ファイルの体重のおよそ半分です。"
             "キログラムで書かれた値として読み取りますか？\n例：132.3 は、ポンドとしては 60.01 kg、キログラムとしては 132.3 kg です。"_qs);
}

void TestImportPreview::heightAskedOnce()
{
    // No height in the file, none in the log (it is empty), none in the main dialog.
    open("");
    NumberInput::Answerer heights;
    // A single answer for two rows without a height. The one value is used for both, and the
    // number of requests below shows that the second row did not ask again.
    heights.answers = {172.5};
    const QString path = writeFile(QStringLiteral("weights.csv"), "date,weight\r\n2011-10-12,61\r\n2011-10-13,61.2\r\n");
    QVERIFY(preview(path, [&](ImportPreview& preview) {
        QCOMPARE(outcome(preview, 0), u"追加"_qs);
        QCOMPARE(preview.model()->index(0, ImportPreviewModel::HeightColumn).data().toString(), u"172.5"_qs);
        QTest::mouseClick(preview.importButton(), Qt::LeftButton);
    }));
    QCOMPARE(heights.requests.size(), 1);
    QCOMPARE(heights.requests[0].caption, RecordsFromElsewhere::kHeightCaption);
    QCOMPARE(heights.requests[0].label, RecordsFromElsewhere::kHeightQuestion);
    QCOMPARE(heights.requests[0].owner, m_window.get());
    // Both records get the height typed in and, as the file tells no time, 07:00. The BMI follows
    // from that height: 61 / 1.725² = 20.500.
    QCOMPARE(m_folder->logBytes(), ",1,2011_10_12,07:00,172.5,61,20.500\r\n,2,2011_10_13,07:00,172.5,61.2,20.567\r\n");
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestImportPreview::farFromTrendWaitsForATick()
{
    open(kLog);
    // 90 kg beside a log of 60: more likely a slip than a weighing.
    const QString path = writeFile(QStringLiteral("weights.csv"), "date,weight\r\n2011-10-12,90\r\n2011-10-11,61\r\n");
    QVERIFY(preview(path, [&](ImportPreview& preview) {
        QCOMPARE(outcome(preview, 0), u"スキップ：移動平均から大きく離れています"_qs);
        QCOMPARE(preview.model()->index(0, ImportPreviewModel::TickColumn).data(Qt::CheckStateRole),
                 QVariant(Qt::Unchecked));
        QVERIFY(!preview.model()->index(0, ImportPreviewModel::OutcomeColumn).data(Qt::DecorationRole).isNull());
        QCOMPARE(outcome(preview, 1), u"追加"_qs);
        // Imported without touching the ticks, so the 90 kg of the 12th are left out and the 61 kg
        // of the 11th are written. That record is older than the log's first, so it becomes number
        // 1 and the others move up by one.
        QTest::mouseClick(preview.importButton(), Qt::LeftButton);
    }));
    QCOMPARE(m_folder->logBytes(), ",1,2011_10_11,07:00,170,61,21.107\r\n,2,2011_10_13,07:00,170,61,21.107\r\n"
                                   ",3,2011_10_14,07:00,170,60.5,20.934\r\n,4,2011_10_15,06:58,170,60,20.761\r\n");
}

void TestImportPreview::differingHeightTold()
{
    open(kLog);
    // Date, time and weight equal the log's record of the 15th and only the height differs, 175
    // against 170. That alone has to make the day one that differs, kept by default, rather than
    // one found unchanged.
    const QString path = writeFile(QStringLiteral("weights.csv"), "date,weight,height\r\n2011-10-15 06:58,60,175\r\n");
    QVERIFY(preview(path, [&](ImportPreview& preview) {
        QCOMPARE(outcome(preview, 0), u"既存の記録を残す：身長が記録ファイルと異なります"_qs);
        QCOMPARE(preview.model()->index(0, ImportPreviewModel::InLogColumn).data().toString(), u"06:58　60 kg　170 cm"_qs);
    }));
}

void TestImportPreview::outOfMemoryTold()
{
    open(kLog);
    const QString path = writeFile(QStringLiteral("weights.csv"), kTable);
    ImportReading::Gate gate;
    // Thrown in place of the reading, and not derived from the program's own FileError. It has to
    // end in the same kind of message as an unreadable file, with the log untouched.
    gate.instead = [] { throw std::bad_alloc(); };
    QVERIFY(!preview(path, [](ImportPreview&) {}));
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown[0].text,
             RecordsFromElsewhere::unreadableText(path, u"メモリが不足しています。ほかのプログラムを閉じてから、もう一度取り込んでください。"_qs));
    QCOMPARE(m_boxes->shown[0].icon, MessageBox::Icon::Error);
    QCOMPARE(m_folder->logBytes(), kLog);
}

void TestImportPreview::sizeKept()
{
    open(kLog);
    const QString path = writeFile(QStringLiteral("weights.csv"), kTable);
    // Within the test's screen, which may be smaller than the window at first.
    const QSize chosen(700, 500);
    // The first check guards the test itself: were the default size already 700 × 500, the second
    // preview would have it without anything being kept. The size is changed last, so it is the
    // one the preview closes with.
    QVERIFY(preview(path, [&](ImportPreview& preview) {
        QVERIFY(preview.size() != chosen);
        preview.resize(chosen);
    }));
    QVERIFY(preview(path, [&](ImportPreview& preview) { QCOMPARE(preview.size(), chosen); }));
}

// Makes a main() with a QApplication, which the widgets need. The class is declared in a source
// file and not in a header, so the code generated for its slots has to be included below it.
QTEST_MAIN(TestImportPreview)
#include "tst_importpreview.moc"
