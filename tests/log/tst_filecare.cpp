// The care an Add takes of the log file beyond its bytes, watched through the
// preloaded FileCareShim: the folder flushed after the rename, a failure there
// told apart, a mode that cannot be kept, and a lock wait that stays bounded.
#include "FileCause.h"
#include "FolderFlushError.h"
#include "LogChangedError.h"
#include "LogHistory.h"
#include "LogLock.h"
#include "TestFiles.h"
#include "WeightLogFile.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QDateTime kToday(QDate(2011, 10, 15), QTime(7, 5));
const QByteArray kYesterday = ",1,2011_10_14,07:00,170,61,21.107\r\n";
const QByteArray kTodayRecord = ",2,2011_10_15,07:05,170,60,20.761\r\n";

const char* const kShimVariables[] = {"BRELVIK_SHIM_LOG", "BRELVIK_SHIM_FAIL_DIR_FSYNC", "BRELVIK_SHIM_FAIL_FCHMOD",
                                      "BRELVIK_SHIM_MOVED"};

} // namespace

class TestFileCare : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void folderFlushedAfterRename();
    void folderFlushFailureKeepsRecordAndSaysSo();
    void folderFlushFailureKeepsCorrectionAndItsUndo();
    void modeThatCannotBeKeptFailsTheAdd();
    void lockWaitBoundedWhileLogKeepsMoving();

private:
    QString logPath() const { return m_dir->filePath(WeightLogFile::fileName()); }
    QString shimLog() const { return m_calls->filePath(QStringLiteral("calls")); }
    QList<QByteArray> shimCalls() const;
    void add() const { WeightLogFile(200).recordToday(logPath(), kToday, "170", "60", "20.761"); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_calls; // outside the log's folder
};

void TestFileCare::initTestCase()
{
    // Without the shim every test here would pass or fail for the wrong reason.
    QVERIFY2(qEnvironmentVariable("LD_PRELOAD").contains(QStringLiteral("filecareshim")),
             "run this test through CTest, which preloads the shim");
}

void TestFileCare::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_calls = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid() && m_calls->isValid());
    writeBytes(logPath(), kYesterday);
    qputenv("BRELVIK_SHIM_LOG", QFile::encodeName(shimLog()));
}

void TestFileCare::cleanup()
{
    for (const char* name : kShimVariables)
        qunsetenv(name);
    m_dir.reset();
    m_calls.reset();
}

QList<QByteArray> TestFileCare::shimCalls() const
{
    QList<QByteArray> calls = readBytes(shimLog()).split('\n');
    calls.removeAll(QByteArray());
    return calls;
}

void TestFileCare::folderFlushedAfterRename()
{
    add();
    QCOMPARE(readBytes(logPath()), kYesterday + kTodayRecord);
    const QByteArray folder = QFile::encodeName(QFileInfo(m_dir->path()).canonicalFilePath());
    // The folder is flushed once the new entry is in it, not before.
    const QList<QByteArray> expected = {"rename " + QFile::encodeName(logPath()), "fsync-dir " + folder};
    QCOMPARE(shimCalls(), expected);
}

void TestFileCare::folderFlushFailureKeepsRecordAndSaysSo()
{
    qputenv("BRELVIK_SHIM_FAIL_DIR_FSYNC", "1");
    std::optional<FolderFlushError> error;
    try {
        add();
    } catch (const FolderFlushError& e) {
        error = e;
    }
    QVERIFY(error);
    QCOMPARE(error->file(), logPath());
    QCOMPARE(error->systemText(), FileCause::systemCause(EIO));
    QCOMPARE(error->cause(), FileCause::recordNotFlushed(FileCause::systemCause(EIO)));
    // The record is there; only its surviving a power cut is in doubt.
    QCOMPARE(readBytes(logPath()), kYesterday + kTodayRecord);
    QCOMPARE(entriesOf(m_dir->path()), QStringList{WeightLogFile::fileName()});
}

void TestFileCare::folderFlushFailureKeepsCorrectionAndItsUndo()
{
    const QByteArray corrected = ",1,2011_10_14,07:00,170,60.5,20.934\r\n";
    LogHistory history(logPath(), 200);
    history.read();
    qputenv("BRELVIK_SHIM_FAIL_DIR_FSYNC", "1");
    std::optional<FolderFlushError> error;
    try {
        history.correct(0, LogHistory::Field::Weight, QStringLiteral("60.5"));
    } catch (const FolderFlushError& e) {
        error = e;
    }
    QVERIFY(error);
    // The correction is in the log, and the rows say so: the window shows what is there.
    QCOMPARE(readBytes(logPath()), corrected);
    QCOMPARE(history.bytes(), corrected);
    QVERIFY(history.canUndo());

    // Taking it back is no refusal, as if another program had written.
    qunsetenv("BRELVIK_SHIM_FAIL_DIR_FSYNC");
    try {
        history.undo();
    } catch (const LogChangedError&) {
        QFAIL("the window's own correction was taken for another program's");
    }
    QCOMPARE(readBytes(logPath()), kYesterday);
    QCOMPARE(history.bytes(), kYesterday);
    QVERIFY(!history.canUndo());

    // The undo itself not flushed: it is done all the same, and gone from the list.
    history.remove(0);
    qputenv("BRELVIK_SHIM_FAIL_DIR_FSYNC", "1");
    QVERIFY_THROWS_EXCEPTION(FolderFlushError, history.undo());
    QCOMPARE(readBytes(logPath()), kYesterday);
    QCOMPARE(history.bytes(), kYesterday);
    QVERIFY(!history.canUndo());
}

void TestFileCare::modeThatCannotBeKeptFailsTheAdd()
{
    QVERIFY(QFile::setPermissions(logPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                 | QFile::ReadOther));
    qputenv("BRELVIK_SHIM_FAIL_FCHMOD", "1");
    const auto error = fileErrorOf([&] { add(); });
    QVERIFY(error);
    QCOMPARE(error->file(), logPath());
    QCOMPARE(error->cause(), FileCause::cannotKeepMode(FileCause::systemCause(EPERM)));
    QCOMPARE(readBytes(logPath()), kYesterday);
    QCOMPARE(entriesOf(m_dir->path()), QStringList{WeightLogFile::fileName()});
    QVERIFY(QFileInfo(logPath()).permission(QFile::ReadOther));
}

void TestFileCare::lockWaitBoundedWhileLogKeepsMoving()
{
    // Every look at the path finds another file than the one just locked, as
    // when other copies keep replacing the log.
    qputenv("BRELVIK_SHIM_MOVED", QFile::encodeName(logPath()));
    QElapsedTimer waited;
    waited.start();
    const auto error = fileErrorOf([&] { LogLock lock(logPath(), 200); });
    QVERIFY(error);
    QCOMPARE(error->cause(), FileCause::inUse());
    QVERIFY2(waited.elapsed() < 10'000, qPrintable(QString::number(waited.elapsed())));
    QCOMPARE(readBytes(logPath()), kYesterday);
}

QTEST_GUILESS_MAIN(TestFileCare)
#include "tst_filecare.moc"
