#include "Clock.h"
#include "ConflictBanner.h"
#include "DialogFixture.h"
#include "HistoryModel.h"
#include "HistoryWindow.h"
#include "ImportPreview.h"
#include "ImportPreviewModel.h"
#include "ImportReading.h"
#include "LogFolderFixture.h"
#include "MessageBox.h"
#include "ModalHistory.h"
#include "NextModal.h"
#include "OpenDialog.h"
#include "RecordsFromElsewhere.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QTableView>
#include <QTest>

#include <memory>

// 「取り込む…」 and 「まとめる…」 in the history window: a file from elsewhere
// read, previewed row by row, and taken in as one change, or not at all.

namespace {

const QDate kToday(2011, 10, 16);

const QByteArray k13 = ",1,2011_10_13,07:00,170,61,21.107\r\n";
const QByteArray k14 = ",2,2011_10_14,07:00,170,60.5,20.934\r\n";
const QByteArray k15 = ",3,2011_10_15,06:58,170,60,20.761\r\n";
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

QString outcome(const ImportPreview& preview, int row)
{
    return preview.model()->index(row, ImportPreviewModel::OutcomeColumn).data().toString();
}

} // namespace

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

private:
    HistoryWindow& open(const QByteArray& log);
    // A file of the log's folder with bytes, and its path.
    QString writeFile(const QString& name, const QByteArray& bytes) const;
    // Previews path from the window and does act in the preview; whether it came up.
    bool preview(const QString& path, const std::function<void(ImportPreview&)>& act);

    QTemporaryDir m_config;
    QTemporaryDir m_data;
    std::unique_ptr<MessageBox::Recorder> m_boxes;
    std::unique_ptr<LogFolderFixture> m_folder;
    std::unique_ptr<HistoryWindow> m_window;
};

void TestImportPreview::initTestCase()
{
    // The chart's goal and the trash: in folders of the test's own.
    QVERIFY(m_config.isValid());
    QVERIFY(m_data.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
}

void TestImportPreview::init()
{
    Clock::setFixed(QDateTime(kToday, QTime(8, 0)));
    m_boxes = std::make_unique<MessageBox::Recorder>();
}

void TestImportPreview::cleanup()
{
    m_window.reset();
    m_folder.reset();
    m_boxes.reset();
    Clock::reset();
}

HistoryWindow& TestImportPreview::open(const QByteArray& log)
{
    m_folder = std::make_unique<LogFolderFixture>(log);
    m_window = std::make_unique<HistoryWindow>(m_folder->logPath(), nullptr, 100);
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        qWarning("the history window was never shown");
    return *m_window;
}

QString TestImportPreview::writeFile(const QString& name, const QByteArray& bytes) const
{
    const QString path = QDir(m_folder->path()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qWarning("could not write %s", qPrintable(path));
    return path;
}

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
        QCOMPARE(preview.table()->accessibleName(), QStringLiteral("見つかった記録"));
        QCOMPARE(preview.model()->rowCount(), 6);
        const QStringList lines = {"2", "3", "4", "5", "6", "7"};
        const QStringList kept = {
            "追加",
            "記録のまま（同じ内容）",
            "記録のまま（内容が異なる）",
            "同じ日の2回目以降（最初の記録を使用）",
            "取り込めません：体重が読めません（abc）",
            "取り込めません：今日より後の日付です",
        };
        for (int row = 0; row < 6; ++row) {
            QCOMPARE(preview.model()->index(row, ImportPreviewModel::LineColumn).data().toString(), lines[row]);
            QCOMPARE(outcome(preview, row), kept[row]);
        }
        // The day's record of the log beside the file's.
        QCOMPARE(preview.model()->index(2, ImportPreviewModel::WeightColumn).data().toString(), u"59.8"_qs);
        QCOMPARE(preview.model()->index(2, ImportPreviewModel::InLogColumn).data().toString(),
                 u"06:58　60 kg　170 cm"_qs);
        // The height the record would get, from the log's nearest record.
        QCOMPARE(preview.model()->index(0, ImportPreviewModel::HeightColumn).data().toString(), u"170"_qs);
        QCOMPARE(preview.countsLabel()->text(),
                 u"追加 1 件、置き換え 0 件、記録のまま 2 件、同じ日の2回目以降 1 件、取り込めない行 2 件"_qs);
        QCOMPARE(preview.spanLabel()->text(), u"期間：2011/10/12 から 2011/10/15 まで"_qs);

        // Off at first; on, the file wins the day that differs.
        QCOMPARE(preview.replaceOption()->text(), ImportPreview::kReplaceOption);
        QVERIFY(!preview.replaceOption()->isChecked());
        QTest::mouseClick(preview.replaceOption(), Qt::LeftButton);
        QCOMPARE(outcome(preview, 2), u"置き換え（内容が異なる）"_qs);
        QCOMPARE(preview.countsLabel()->text(),
                 u"追加 1 件、置き換え 1 件、記録のまま 1 件、同じ日の2回目以降 1 件、取り込めない行 2 件"_qs);
        // A screen reader hears the sums with the table.
        QVERIFY(QAccessible::queryAccessibleInterface(preview.table())
                    ->text(QAccessible::Description)
                    .startsWith(preview.countsLabel()->text()));
    }));
    QCOMPARE(m_folder->logBytes(), kLog);
}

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
    QVERIFY(!window.model()->canUndo());
}

void TestImportPreview::cancelWritesNothing()
{
    HistoryWindow& window = open(kLog);
    const QString path = writeFile(QStringLiteral("weights.csv"), kTable);
    QVERIFY(preview(path, [&](ImportPreview& preview) {
        preview.replaceOption()->setChecked(true);
        // A stray Enter on the table presses no button.
        QTest::keyClick(preview.table(), Qt::Key_Return);
        QVERIFY(preview.isVisible());
        QTest::mouseClick(preview.cancelButton(), Qt::LeftButton);
    }));
    QCOMPARE(m_folder->logBytes(), kLog);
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
    QVERIFY(preview(path, [&](ImportPreview& preview) {
        QCOMPARE(preview.model()->rowCount(), 3);
        QCOMPARE(outcome(preview, 0), u"記録のまま（同じ内容）"_qs);
        QCOMPARE(outcome(preview, 1), u"取り込めません：記録の形ではありません（a note）"_qs);
        QCOMPARE(preview.model()->index(2, ImportPreviewModel::TimeColumn).data().toString(), u"06:58"_qs);
        QCOMPARE(preview.model()->index(2, ImportPreviewModel::WeightColumn).data().toString(), u"61.5"_qs);
        QCOMPARE(preview.model()->index(2, ImportPreviewModel::InLogColumn).data().toString(),
                 u"06:58　60 kg　170 cm"_qs);
        QVERIFY(preview.findChild<QLabel*>()->text().contains(u"brelvik の記録ファイル"_qs));
    }));
}

void TestImportPreview::healthExportPreviewed()
{
    Clock::setFixed(QDateTime(QDate(2024, 2, 1), QTime(8, 0)));
    open(kLog);
    QFile fixture(QDir(QStringLiteral(BRELVIK_IMPORT_FIXTURES)).filePath(QStringLiteral("export.xml")));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const QString path = writeFile(QStringLiteral("export.xml"), fixture.readAll());
    QVERIFY(preview(path, [&](ImportPreview& preview) {
        QVERIFY(preview.findChild<QLabel*>()->text().contains(u"ヘルスケアの書き出し、export.xml"_qs));
        QStringList rows;
        for (int row = 0; row < preview.model()->rowCount(); ++row) {
            QStringList cells;
            for (int column = ImportPreviewModel::DateColumn; column < ImportPreviewModel::ColumnCount; ++column)
                cells << preview.model()->index(row, column).data().toString();
            rows << cells.join(u'|');
        }
        // Pounds in kilograms, the height of the day from the export's own
        // Height records (feet here), the second reading of the 31st left out.
        QCOMPARE(rows, (QStringList{u"2024/01/29|07:10|70.4|170||追加"_qs, u"2024/01/30|07:05|70.22|170.69||追加"_qs,
                                    u"2024/01/31|06:50|70.2|170.69||追加"_qs,
                                    u"2024/01/31|20:00|71|||同じ日の2回目以降（最初の記録を使用）"_qs}));
    }));
}

void TestImportPreview::unreadableFileTold_data()
{
    QTest::addColumn<QByteArray>("bytes"); // null: no file at all
    QTest::addColumn<QString>("cause");
    QTest::newRow("no weight column") << QByteArray("date,fat\r\n2011-10-12,20\r\n")
                                      << u"体重の列が見つかりません（見つかった列：date、fat）。"_qs;
    QTest::newRow("empty") << QByteArray("  \r\n") << u"ファイルが空のため、取り込める記録がありません。"_qs;
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                            << u"テキストのファイルではないため、記録を読み取れません。"_qs;
    QTest::newRow("gone") << QByteArray() << QString();
}

void TestImportPreview::unreadableFileTold()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, cause);
    open(kLog);
    const QString path = bytes.isNull() ? QDir(m_folder->path()).filePath(QStringLiteral("gone.csv"))
                                        : writeFile(QStringLiteral("other.csv"), bytes);
    QVERIFY(!preview(path, [](ImportPreview&) {}));
    QCOMPARE(m_boxes->shown.size(), 1);
    const MessageBox::Shown& box = m_boxes->shown[0];
    QCOMPARE(box.caption, ImportPreview::kCaption);
    QCOMPARE(box.icon, MessageBox::Icon::Error);
    QCOMPARE(box.owner, m_window.get());
    QVERIFY2(box.text.startsWith(RecordsFromElsewhere::unreadableText(path, QString())), qPrintable(box.text));
    if (!cause.isEmpty())
        QVERIFY2(box.text.endsWith(cause), qPrintable(box.text));
    QCOMPARE(m_folder->logBytes(), kLog);
}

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
    const QString path = writeFile(QStringLiteral("dates.csv"), "date,weight\n03/04/2011,60\n04/05/2011,61\n");
    QStringList shown;
    const bool previewed = preview(path, [&](ImportPreview& preview) {
        for (int row = 0; row < preview.model()->rowCount(); ++row)
            shown << preview.model()->index(row, ImportPreviewModel::DateColumn).data().toString();
    });
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown[0].caption, RecordsFromElsewhere::kDateOrderCaption);
    QCOMPARE(m_boxes->shown[0].text, RecordsFromElsewhere::kDateOrderQuestion);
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
    ImportReading::Gate gate;
    gate.atFirstReport = [&] { pressed.tryAcquire(1, 10000); };
    QString label;
    NextModal<QProgressDialog> cancelling([&](QProgressDialog& progress) {
        label = progress.labelText();
        QTest::mouseClick(progress.findChild<QPushButton*>(), Qt::LeftButton);
        pressed.release();
    });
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
    const QByteArray copy = kMerged;
    QVERIFY(QDir(m_data.filePath(u"Trash"_qs)).removeRecursively());
    const QStringList names = {
        QStringLiteral("brelvik.sync-conflict-20111015-071000-ABCDEFG.csv"),
        QStringLiteral("brelvik (conflicted copy 2011-10-15 081000).csv"),
        QStringLiteral("brelvik (Taro's conflicted copy 2011-10-15).csv"),
    };
    for (const QString& name : names)
        writeFile(name, copy);
    writeFile(QStringLiteral("brelvik-backup.csv"), copy);
    m_window = std::make_unique<HistoryWindow>(m_folder->logPath(), nullptr, 100);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    ConflictBanner& banner = *m_window->elsewhere()->banner();
    QVERIFY(banner.isVisible());
    QCOMPARE(banner.mergeButtons().size(), 3);
    QStringList named;
    for (QPushButton* merge : banner.mergeButtons()) {
        QCOMPARE(merge->text(), u"まとめる…"_qs);
        named << merge->accessibleName();
    }
    // Oldest first: Dropbox's names only its day.
    QCOMPARE(named, (QStringList{names[2] + u" をまとめる"_qs, names[0] + u" をまとめる"_qs,
                                 names[1] + u" をまとめる"_qs}));
    QVERIFY(banner.findChild<QLabel*>()->text() == ConflictBanner::kHeading);

    m_boxes->yes = trash;
    NextModal<ImportPreview> merging([](ImportPreview& preview) {
        QCOMPARE(outcome(preview, 0), u"追加"_qs);
        QTest::mouseClick(preview.importButton(), Qt::LeftButton);
    });
    QTest::mouseClick(banner.mergeButtons()[1], Qt::LeftButton);
    QVERIFY(merging.seen());
    QCOMPARE(m_folder->logBytes(), kMerged);

    // Then the copy is offered to the trash, never deleted.
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown[0].caption, RecordsFromElsewhere::kTrashCaption);
    QCOMPARE(m_boxes->shown[0].text, RecordsFromElsewhere::trashQuestion(names[0]));
    QCOMPARE(QFile::exists(QDir(m_folder->path()).filePath(names[0])), !trash);
    QCOMPARE(QFile::exists(QDir(m_data.path()).filePath(u"Trash/files/"_qs + names[0])), trash);
    QCOMPARE(banner.mergeButtons().size(), trash ? 2 : 3);
}

void TestImportPreview::importOptionOpensThePreview()
{
    m_folder = std::make_unique<LogFolderFixture>(kLog);
    const QString path = writeFile(QStringLiteral("weights.csv"), kTable);
    std::unique_ptr<NextModal<HistoryWindow>> closing;
    NextModal<ImportPreview> importing([&](ImportPreview& preview) {
        QVERIFY(qobject_cast<HistoryWindow*>(preview.parentWidget()));
        QTest::mouseClick(preview.importButton(), Qt::LeftButton);
        closing = std::make_unique<NextModal<HistoryWindow>>([](HistoryWindow&) {});
    });
    ModalHistory().openWithImport(m_folder->logPath(), path, 0, nullptr);
    QVERIFY(importing.seen());
    QVERIFY(closing && closing->seen());
    QCOMPARE(m_folder->logBytes(), kMerged);

    // 「取り込む…」 asks the open dialog for a file, and previews the one chosen.
    open(kLog);
    OpenDialog::Answerer answers({writeFile(QStringLiteral("weights.csv"), kTable)});
    NextModal<ImportPreview> previewing([](ImportPreview&) {});
    QTest::mouseClick(m_window->elsewhere()->importButton(), Qt::LeftButton);
    QVERIFY(previewing.seen());
    QCOMPARE(answers.requests.size(), 1);
    QCOMPARE(answers.requests[0].caption, RecordsFromElsewhere::kOpenCaption);
    QCOMPARE(answers.requests[0].filters, RecordsFromElsewhere::kOpenFilters);
}

void TestImportPreview::mainDialogOpensWithImport()
{
    m_boxes.reset(); // the fixture records the boxes
    DialogFixture ui(kLog);
    QVERIFY(ui.ready());
    CbrelvikDlg& dlg = ui.start();
    const QString path = QDir(ui.folder.path()).filePath(QStringLiteral("weights.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kTable);
    file.close();
    dlg.SetImportFile(path);
    std::unique_ptr<NextModal<HistoryWindow>> closing;
    NextModal<ImportPreview> cancelling([&](ImportPreview& preview) {
        QCOMPARE(preview.parentWidget()->parentWidget(), &dlg);
        closing = std::make_unique<NextModal<HistoryWindow>>([](HistoryWindow&) {});
    });
    dlg.OnImportFile();
    QVERIFY(cancelling.seen());
    QVERIFY(ui.boxes.shown.isEmpty());
    QCOMPARE(ui.folder.logBytes(), kLog);
}

QTEST_MAIN(TestImportPreview)
#include "tst_importpreview.moc"
