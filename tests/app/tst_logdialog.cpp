/*
 * Drives the dialog through its controls and checks what arrives in the weight log, the message
 * boxes and the exported copy. A test builds a DialogFixture around the bytes of a log, starts the
 * dialog, clicks Add or Export, and compares the results byte for byte. start() does the building
 * and starting in one go; tests that must change something between the two do both by hand. The
 * expected records rest on the fixture's clock, which stands at 2011-10-15 07:05:12 unless a test
 * sets another time. cleanup() drops the fixture after each test, while the home folder and its
 * settings last for the whole run.
 */
#include "Clock.h"
#include "DataErrorTexts.h"
#include "DialogFixture.h"
#include "ControlIds.h"
#include "EventGuard.h"
#include "FileCause.h"
#include "FileSizeSignal.h"
#include "LogState.h"
#include "PromoState.h"
#include "SaveDialog.h"
#include "UserSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <memory>

#include <sys/resource.h>

// The dialog and its weight log: the start-up read, each Add, and the export.
class TestLogDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void startupHeight_data();
    void startupHeight();
    void addThenSameDayAddReplaces();
    void japaneseHeightIsStoredAsUtf8();
    void logStaysPutWhenWorkingFolderChanges();
    void missingLogReportedAtStartAndOnEveryAdd();
    void readErrorAfterOpenKeepsTheLog();
    void addPastFileSizeLimit();
    void symlinkLoopAtStartup();
    void startupCutShortBeforeItsLastStep();
    void noNetworkStillGivesLastHeight();
    void exportSuggestsNameAndCopies();
    void exportCancelledWritesNothing();
    void exportOpensInLastFolderElseDocuments();
    void exportFailureIsReported_data();
    void exportFailureIsReported();

private:
    void start(const QByteArray& log);
    void add(const QString& weight);
    QLineEdit* field(int id) const { return m_dlg->control<QLineEdit>(id); }

    // Owns the dialog and the box recorder that the next two pointers lead to, so both are valid
    // only until this is reset.
    std::unique_ptr<DialogFixture> m_ui;
    CbrelvikDlg* m_dlg = nullptr;
    MessageBox::Recorder* m_boxes = nullptr;
    // A member, so that the folder named in the environment outlives every test.
    QTemporaryDir m_home;
};

void TestLogDialog::initTestCase()
{
    QApplication::setApplicationName(QStringLiteral("brelvik"));
    // The export remembers its folder in the settings, and opens in Documents
    // without one: both here, not in the user's.
    QVERIFY(m_home.isValid());
    // Set before any fixture exists, so that each dialog started later finds its settings and its
    // Documents folder below m_home.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".config"))));
    qunsetenv("XDG_DOCUMENTS_DIR");
}

void TestLogDialog::cleanup()
{
    // Qt runs cleanup after a failed test too, so the read failure cannot carry over into the next
    // test.
    qunsetenv("BRELVIK_SHIM_FAIL_READ");
    m_ui.reset();
    m_dlg = nullptr;
    m_boxes = nullptr;
}

// A null QByteArray means no log file at all, while "" gives a log that exists and is empty. The
// tests rely on that difference.
void TestLogDialog::start(const QByteArray& log)
{
    // make_unique builds the new fixture before the assignment destroys the old one. A test that
    // starts a second time therefore resets m_ui first.
    m_ui = std::make_unique<DialogFixture>(log);
    QVERIFY(m_ui->ready());
    m_dlg = &m_ui->start();
    m_boxes = &m_ui->boxes;
}

// Only the weight is filled in. The height is whatever the start-up or the test left in its field,
// and the date and time come from the clock.
void TestLogDialog::add(const QString& weight)
{
    field(IDC_WEIGHT)->setText(weight);
    QTest::mouseClick(m_dlg->control(IDC_ADD), Qt::LeftButton);
}

void TestLogDialog::startupHeight_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QString>("height");
    QTest::addColumn<float>("taken");
    QTest::addColumn<int>("messages");

    // Lines are split at commas and begin with one, so the height is the fifth field: in
    // ",3,2011_10_14,07:05,170.5,60,20.640" the fields are empty, 3, date, time, 170.5. The first
    // record's 180 must not win.
    QTest::newRow("last record's height") << QByteArray(",2,2011_10_13,07:00,180,70,21.605\r\n"
                                                        ",3,2011_10_14,07:05,170.5,60,20.640\r\n")
                                          << "170.5" << 170.5f << 0;
    QTest::newRow("empty log") << QByteArray("") << "0" << 0.0f << 0;
    // The empty line counts as the last record, so the 170 above it is not used.
    QTest::newRow("blank last line") << QByteArray(",3,2011_10_14,07:05,170,60,20.761\r\n\r\n") << "0" << 0.0f << 0;
    // Other characters after the digits leave the field blank and the number 0, without a message.
    QTest::newRow("height with unit") << QByteArray(",3,2011_10_14,07:05,170cm,60,20.761\r\n") << "" << 0.0f << 0;
    // The comma splits the height: 170 is the fifth field, and the 5 falls where the weight
    // belongs.
    QTest::newRow("comma in height") << QByteArray(",3,2011_10_14,07:05,170,5,60,20.761\r\n") << "170" << 170.0f << 0;
    // The field shows the text whole, but the number ends before the second point, at 1.2, and
    // this is the one row that brings a message.
    QTest::newRow("two points") << QByteArray(",3,2011_10_14,07:05,1.2.3,60,20.761\r\n") << "1.2.3" << 1.2f << 1;
    // Three fields only, so there is no fifth to read.
    QTest::newRow("too few fields") << QByteArray("a,b,c\r\n") << "0" << 0.0f << 0;
}

void TestLogDialog::startupHeight()
{
    QFETCH(QByteArray, log);
    QFETCH(QString, height);
    QFETCH(float, taken);
    QFETCH(int, messages);
    start(log);
    QCOMPARE(field(IDC_HEIGHT)->text(), height);
    QCOMPARE(field(IDC_HEIGHT_SHOWN)->text(), height);
    QCOMPARE(g_fHeight, taken);
    QCOMPARE(m_boxes->shown.size(), messages);
    if (messages)
        QCOMPARE(m_boxes->shown[0].text, DataErrorTexts::kHeightNotNumeric);
    // QFileInfo compares the files meant, not the spelling of their paths.
    QCOMPARE(QFileInfo(g_strLogPath), QFileInfo(m_ui->folder.logPath()));
}

void TestLogDialog::addThenSameDayAddReplaces()
{
    start(",11,2011_10_14,21:30,170,61,21.107\r\n");
    // The last record is from the 14th and the clock says the 15th, so a new line is added. Its
    // last field is 60 / 1.70² = 20.761.
    add(QStringLiteral("60"));
    QCOMPARE(m_ui->folder.logBytes(), QByteArray(",11,2011_10_14,21:30,170,61,21.107\r\n"
                                              ",12,2011_10_15,07:05,170,60,20.761\r\n"));
    // The number stays at 11 after both Adds, and both write their record as 12.
    QCOMPARE(g_nLastSeq, 11);

    // Still the 15th, only later. The last line now has today's date, so it is replaced: number 12
    // stays, the time becomes 19:40, and 60.5 / 1.70² gives 20.934.
    Clock::setFixed(QDateTime(QDate(2011, 10, 15), QTime(19, 40)));
    add(QStringLiteral("60.5"));
    QCOMPARE(m_ui->folder.logBytes(), QByteArray(",11,2011_10_14,21:30,170,61,21.107\r\n"
                                              ",12,2011_10_15,19:40,170,60.5,20.934\r\n"));
    QCOMPARE(g_nLastSeq, 11);
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestLogDialog::japaneseHeightIsStoredAsUtf8()
{
    start("");
    auto* height = field(IDC_HEIGHT);
    height->clear();
    height->setFocus();
    // Each character is sent as a key event with its own text, because QTest::keyClicks cannot
    // type characters beyond Latin-1.
    for (QChar ch : QStringLiteral("170センチ"))
        QTest::sendKeyEvent(QTest::Click, height, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    m_boxes->shown.clear();
    add(QStringLiteral("60"));
    // The height is stored as typed, but calculated with as 170: 60 / 1.70² = 20.761.
    QCOMPARE(m_ui->folder.logBytes(), QStringLiteral(",1,2011_10_15,07:05,170センチ,60,20.761\r\n").toUtf8());
}

void TestLogDialog::logStaysPutWhenWorkingFolderChanges()
{
    start("");
    QTemporaryDir elsewhere;
    // The log has been found by now. An Add that looked for it again by its bare name would look
    // in this other folder.
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    add(QStringLiteral("60"));
    QVERIFY(!QFile::exists(elsewhere.filePath(QStringLiteral("brelvik.csv"))));
    // The empty log gave the height "0": nothing is recorded yet.
    QCOMPARE(m_ui->folder.logBytes(), QByteArray(""));
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown[0].text, DataErrorTexts::kHeightMissing);

    // The first Add stopped at the missing height, before writing. Only this one shows where a
    // record goes.
    field(IDC_HEIGHT)->setText(QStringLiteral("170"));
    add(QStringLiteral("60"));
    QCOMPARE(m_ui->folder.logBytes(), QByteArray(",1,2011_10_15,07:05,170,60,20.761\r\n"));
}

void TestLogDialog::missingLogReportedAtStartAndOnEveryAdd()
{
    start(QByteArray()); // no log at all
    QCOMPARE(m_boxes->shown.size(), 1);
    const MessageBox::Shown startBox = m_boxes->shown[0];
    QCOMPARE(startBox.caption, QStringLiteral("brelvik"));
    QCOMPARE(startBox.icon, MessageBox::Icon::Error);
    QVERIFY2(startBox.text.contains(QStringLiteral("brelvik.csv")), qPrintable(startBox.text));
    QVERIFY(field(IDC_HEIGHT)->text().isEmpty());
    // An empty path is the state of a run without a log. It is why the Adds below show the same
    // box again, even after the file exists.
    QVERIFY(g_strLogPath.isEmpty());
    QVERIFY(m_dlg->isVisible());
    // The start-up went on as far as it could: the date is there.
    QVERIFY(!field(IDC_NOW)->text().isEmpty());

    field(IDC_HEIGHT)->setText(QStringLiteral("170"));
    add(QStringLiteral("60"));
    add(QStringLiteral("61"));
    QCOMPARE(m_boxes->shown.size(), 3);
    QCOMPARE(m_boxes->shown[1].text, startBox.text);
    QCOMPARE(m_boxes->shown[2].text, startBox.text);
    // 61 / 1.70² = 21.107: the Add calculates and shows its result before it fails at the log.
    QCOMPARE(field(IDC_BMI_SHOWN)->text(), QStringLiteral("21.107"));
    // Creating the file now does not bring the log back in this run.
    m_ui->folder.writeLog("");
    add(QStringLiteral("60"));
    QCOMPARE(m_boxes->shown.size(), 4);
    QCOMPARE(m_ui->folder.logBytes(), QByteArray(""));

    // Nor can it be exported: the copy says why instead of passing in silence.
    QTemporaryDir target;
    // Stands in for the user in the save dialog: it hands out the given path and keeps the
    // requests.
    SaveDialog::Answerer answers({target.filePath(QStringLiteral("copy.csv"))});
    QTest::mouseClick(m_dlg->control(IDC_EXPORT), Qt::LeftButton);
    QCOMPARE(m_boxes->shown.size(), 5);
    QCOMPARE(m_boxes->shown[4].text, startBox.text);
    QVERIFY(!QFile::exists(target.filePath(QStringLiteral("copy.csv"))));
}

void TestLogDialog::readErrorAfterOpenKeepsTheLog()
{
    // The log opens, then cannot be read: the preloaded shim fails its reads.
    m_ui = std::make_unique<DialogFixture>(",3,2011_10_14,07:05,170,60,20.761\r\n");
    QVERIFY(m_ui->ready());
    m_boxes = &m_ui->boxes;
    // Set between making the fixture and starting the dialog. canonicalFilePath() is empty for a
    // file that does not exist, so the log must be written first.
    qputenv("BRELVIK_SHIM_FAIL_READ", QFile::encodeName(QFileInfo(m_ui->folder.logPath()).canonicalFilePath()));
    m_dlg = &m_ui->start();
    // Lifted before the Add, so that only the start-up's read fails.
    qunsetenv("BRELVIK_SHIM_FAIL_READ");

    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown[0].icon, MessageBox::Icon::Error);
    QVERIFY2(m_boxes->shown[0].text.endsWith(u'\n' + FileCause::cannotRead(QStringLiteral("入出力エラーが発生しました"))),
             qPrintable(m_boxes->shown[0].text));
    // The path is kept, unlike with a missing log. Without it the Add below would only repeat the
    // error.
    QCOMPARE(QFileInfo(g_strLogPath), QFileInfo(m_ui->folder.logPath()));
    QVERIFY(field(IDC_HEIGHT)->text().isEmpty());

    // Later Adds use the file.
    field(IDC_HEIGHT)->setText(QStringLiteral("170"));
    add(QStringLiteral("60"));
    QCOMPARE(m_boxes->shown.size(), 1);
    // The start-up could read nothing, yet the new record is number 4: the Add takes it from the 3
    // in the file.
    QCOMPARE(m_ui->folder.logBytes(), QByteArray(",3,2011_10_14,07:05,170,60,20.761\r\n"
                                              ",4,2011_10_15,07:05,170,60,20.761\r\n"));
}

void TestLogDialog::addPastFileSizeLimit()
{
    // A log of 100 kB under a file size limit of 64 kB (ulimit -f 64): with
    // the signal ignored as the program does from its start, the Add fails
    // and says why, and the log and its folder stay as they were.
    QByteArray log;
    // The counter only numbers the records. All are dated the 14th, so the Add on the 15th needs a
    // new line, which would lie beyond the 64 kB.
    for (int day = 1; log.size() < 100 * 1024; ++day)
        log += QStringLiteral(",%1,2011_10_14,07:05,170,60,20.761\r\n").arg(day).toLatin1();
    // Started before the limit is set, because the fixture has to write the 100 kB itself.
    start(log);
    struct sigaction before;
    // With no new action given, this only reads the present one, to put it back later.
    QCOMPARE(sigaction(SIGXFSZ, nullptr, &before), 0);
    IgnoreFileSizeSignal();
    rlimit limit;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again.
    const rlim_t unlimited = limit.rlim_cur;
    limit.rlim_cur = 64 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    add(QStringLiteral("60"));
    // Put back before the results are checked: a failed QCOMPARE leaves the function, and the
    // limit would then hold for the tests after it.
    limit.rlim_cur = unlimited;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    QCOMPARE(sigaction(SIGXFSZ, &before, nullptr), 0);

    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown[0].icon, MessageBox::Icon::Error);
    QCOMPARE(m_boxes->shown[0].text,
             QStringLiteral("ファイル「%1」を処理できませんでした。\nファイルに書き込めません（ファイルサイズの上限を超えています）。")
                 .arg(QFileInfo(m_ui->folder.logPath()).canonicalFilePath()));
    QCOMPARE(m_ui->folder.logBytes(), log);
    // Hidden files are listed too, so a temporary file left behind by the failed Add would show
    // up.
    QCOMPARE(QDir(m_ui->folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("brelvik.csv")});
}

void TestLogDialog::symlinkLoopAtStartup()
{
    // The log is a link that leads back to itself: the box names the cause in
    // Japanese, where the system would say it in English.
    m_ui = std::make_unique<DialogFixture>(QByteArray());
    QVERIFY(m_ui->ready());
    // A relative target is resolved from the link's own folder, so the name leads to the link
    // itself. The fixture made no log, which leaves the name free.
    QVERIFY(QFile::link(QStringLiteral("brelvik.csv"), m_ui->folder.logPath()));
    m_boxes = &m_ui->boxes;
    m_dlg = &m_ui->start();

    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown[0].icon, MessageBox::Icon::Error);
    // canonicalFilePath() would be empty for a loop. absoluteFilePath() follows no links and still
    // gives the path.
    QCOMPARE(m_boxes->shown[0].text,
             QStringLiteral("ファイル「%1」を処理できませんでした。\n"
                            "ファイルを開けません（シンボリックリンクが循環しているか、階層が深すぎます）。")
                 .arg(QFileInfo(QStringLiteral("brelvik.csv")).absoluteFilePath()));
}

void TestLogDialog::startupCutShortBeforeItsLastStep()
{
    // The first fetch is refused and showing its warning fails as well: the
    // start-up stops there, before the date and the log.
    m_ui = std::make_unique<DialogFixture>(",3,2011_10_14,07:05,170,60,20.761\r\n");
    m_boxes = &m_ui->boxes;
    PromoPagesFixture::pointAt(PromoPagesFixture::refusedServer());
    // Only warnings throw, so the error box that reports the failure can itself be shown. The hook
    // runs after the box is recorded, which is why the warning still counts as the first of two.
    m_boxes->afterShowing = [](const MessageBox::Shown& box) {
        if (box.icon == MessageBox::Icon::Warning)
            throw std::runtime_error("the warning could not be shown");
    };
    m_dlg = &m_ui->start();

    QCOMPARE(m_boxes->shown.size(), 2);
    QCOMPARE(m_boxes->shown[0].icon, MessageBox::Icon::Warning);
    QCOMPARE(m_boxes->shown[1].text, EventGuard::unexpectedErrorText());
    // The steps before ran, the steps after did not.
    QVERIFY(!m_dlg->windowIcon().isNull());
    QVERIFY(field(IDC_NOW)->text().isEmpty());
    QVERIFY(field(IDC_HEIGHT)->text().isEmpty());
    QVERIFY(g_strLogPath.isEmpty());
    QVERIFY(g_strLinkUrl.isEmpty());
    // Still placed and focused as a whole start-up would leave it.
    QVERIFY(m_dlg->isVisible());
    QCOMPARE(QApplication::focusWidget(), m_dlg->control(IDCANCEL));
    // Two pixels either way allow for rounding when the frame is centred.
    const QPoint offset = m_dlg->frameGeometry().center() - m_dlg->screen()->availableGeometry().center();
    QVERIFY2(qAbs(offset.x()) <= 2 && qAbs(offset.y()) <= 2, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
}

void TestLogDialog::noNetworkStillGivesLastHeight()
{
    m_ui = std::make_unique<DialogFixture>(",3,2011_10_14,07:05,170.5,60,20.640\r\n");
    m_boxes = &m_ui->boxes;
    PromoPagesFixture::pointAt(PromoPagesFixture::refusedServer());
    m_dlg = &m_ui->start();

    // Both boxes are warnings and neither stops the start-up, so the log is still read after them.
    QCOMPARE(m_boxes->shown.size(), 2);
    for (const MessageBox::Shown& box : std::as_const(m_boxes->shown))
        QCOMPARE(box.icon, MessageBox::Icon::Warning);
    QCOMPARE(field(IDC_HEIGHT)->text(), QStringLiteral("170.5"));
    QCOMPARE(field(IDC_HEIGHT_SHOWN)->text(), QStringLiteral("170.5"));
    QCOMPARE(g_fHeight, 170.5f);
    add(QStringLiteral("60"));
    QCOMPARE(m_ui->folder.logBytes(), QByteArray(",3,2011_10_14,07:05,170.5,60,20.640\r\n"
                                              ",4,2011_10_15,07:05,170.5,60,20.640\r\n"));
}

void TestLogDialog::exportSuggestsNameAndCopies()
{
    // The byte 0x83 cannot begin a character in UTF-8. A copy that passed through text would come
    // out changed, so this log shows that bytes are copied.
    const QByteArray log(",1,2011_10_14,07:05,170,60,20.761\r\n,2,2011_10_15,07:05,\x83\x5c,60,20.761\r\n");
    start(log);
    QTemporaryDir target;
    const QString path = target.filePath(QStringLiteral("copy.csv"));
    SaveDialog::Answerer answers({path});
    QTest::mouseClick(m_dlg->control(IDC_EXPORT), Qt::LeftButton);
    QCOMPARE(answers.requests.size(), 1);
    const SaveDialog::Request& asked = answers.requests[0];
    // The name is the clock's date and time down to the second: 2011-10-15 07:05:12 becomes
    // 20111015070512.
    QCOMPARE(QFileInfo(asked.suggestedName).fileName(), QStringLiteral("20111015070512.csv"));
    QCOMPARE(asked.filter, QStringLiteral("CSVファイル (*.csv)"));
    QCOMPARE(asked.defaultSuffix, QStringLiteral("csv"));
    QCOMPARE(asked.owner.data(), m_dlg);
    QFile copy(path);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), log);
    QVERIFY(m_boxes->shown.isEmpty()); // success shows nothing
    QCOMPARE(m_ui->folder.logBytes(), log);
}

void TestLogDialog::exportCancelledWritesNothing()
{
    start(",1,2011_10_14,07:05,170,60,20.761\r\n");
    const QStringList before = QDir(m_ui->folder.path()).entryList(QDir::Files);
    // Without an answer to give, the Answerer cancels the save dialog.
    SaveDialog::Answerer cancel;
    QTest::mouseClick(m_dlg->control(IDC_EXPORT), Qt::LeftButton);
    QCOMPARE(cancel.requests.size(), 1);
    QCOMPARE(QDir(m_ui->folder.path()).entryList(QDir::Files), before);
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestLogDialog::exportOpensInLastFolderElseDocuments()
{
    // Tests share m_home, so an earlier export may have left its folder in the settings. Without
    // them the first export has nothing remembered.
    QFile::remove(UserSettings::filePath());
    const QDir documents(m_home.filePath(QStringLiteral("Documents")));
    QVERIFY(documents.mkpath(QStringLiteral(".")));
    start(",1,2011_10_14,07:05,170,60,20.761\r\n");
    QTemporaryDir elsewhere;
    SaveDialog::Answerer answers({elsewhere.filePath(QStringLiteral("copy.csv"))});
    // Never the working folder, where the log is kept.
    QTest::mouseClick(m_dlg->control(IDC_EXPORT), Qt::LeftButton);
    QCOMPARE(answers.requests.size(), 1);
    QCOMPARE(QFileInfo(answers.requests[0].suggestedName).absolutePath(), documents.absolutePath());
    QVERIFY(QFile::exists(elsewhere.filePath(QStringLiteral("copy.csv"))));
    // The next opens where that copy went, also after a restart.
    m_ui.reset();
    // A new dialog, so the folder can only come from the saved settings.
    start(",1,2011_10_14,07:05,170,60,20.761\r\n");
    // Takes over the requests although the first Answerer still exists. It cancels, so the
    // remembered folder stays as it is.
    SaveDialog::Answerer again;
    QTest::mouseClick(m_dlg->control(IDC_EXPORT), Qt::LeftButton);
    QCOMPARE(again.requests.size(), 1);
    QCOMPARE(QFileInfo(again.requests[0].suggestedName).absolutePath(), QDir(elsewhere.path()).absolutePath());
    // A folder gone since: Documents again.
    QVERIFY(elsewhere.remove());
    SaveDialog::Answerer gone;
    QTest::mouseClick(m_dlg->control(IDC_EXPORT), Qt::LeftButton);
    QCOMPARE(QFileInfo(gone.requests[0].suggestedName).absolutePath(), documents.absolutePath());
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestLogDialog::exportFailureIsReported_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cause");
    QTest::newRow("missing folder") << QStringLiteral("no/such/folder/copy.csv")
                                    << QStringLiteral("ファイルまたはフォルダーが見つかりません");
    // exportFailureIsReported() makes plain.txt an ordinary file, so the path cannot lead through
    // it.
    QTest::newRow("a file where a folder should be") << QStringLiteral("plain.txt/copy.csv")
                                                     << QStringLiteral("パスの途中にフォルダーではないものがあります");
    // A rare cause keeps the system's own words, after the Japanese sentence.
    QTest::newRow("name too long") << QString(300, u'a') + QStringLiteral(".csv") << qt_error_string(ENAMETOOLONG);
}

void TestLogDialog::exportFailureIsReported()
{
    // Real failures through the dialog, told in the box with file and cause.
    QFETCH(QString, name);
    QFETCH(QString, cause);
    start(",1,2011_10_14,07:05,170,60,20.761\r\n");
    QTemporaryDir target;
    // Made for every row, though only one needs it, so the final listing is the same for all.
    QFile plain(target.filePath(QStringLiteral("plain.txt")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString path = target.filePath(name);
    SaveDialog::Answerer answers({path});
    QTest::mouseClick(m_dlg->control(IDC_EXPORT), Qt::LeftButton);
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown[0].icon, MessageBox::Icon::Error);
    // Both values go in with one arg() call, so a percent sign in the path is not taken for a
    // placeholder.
    QCOMPARE(m_boxes->shown[0].text,
             QStringLiteral("ファイル「%1」を処理できませんでした。\nファイルに書き込めません（%2）。").arg(path, cause));
    // Nothing but plain.txt: a failed export leaves no partial copy and creates no folders.
    QCOMPARE(QDir(target.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("plain.txt")});
}

// Provides the QApplication that widgets need. The moc include has to follow because a class with
// Q_OBJECT is declared in a .cpp.
QTEST_MAIN(TestLogDialog)
#include "tst_logdialog.moc"
