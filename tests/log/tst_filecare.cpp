// The care an Add takes of the log file beyond its bytes, watched through the
// preloaded FileCareShim: the new file flushed before the rename and the
// folder after it (for an Add, a correction, an import and the export), a
// failure there told apart, a mode that cannot be kept, a folder that takes no
// new file, and a lock wait that stays bounded.
#include "FileCause.h"
#include "FolderFlushError.h"
#include "LogChangedError.h"
#include "LogExport.h"
#include "LogHistory.h"
#include "LogLock.h"
#include "ReplacingWrite.h"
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
                                      "BRELVIK_SHIM_MOVED", "BRELVIK_SHIM_READONLY_DIR"};

enum class Write { Add, Correction, Import, Export };

} // namespace

Q_DECLARE_METATYPE(Write)

class TestFileCare : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void flushedRenamedFlushed_data();
    void flushedRenamedFlushed();
    void readOnlyFolderSaysSo_data();
    void readOnlyFolderSaysSo();
    void folderFlushFailureKeepsRecordAndSaysSo();
    void folderFlushFailureKeepsCorrectionAndItsUndo();
    void modeThatCannotBeKeptFailsTheAdd();
    void lockWaitBoundedWhileLogKeepsMoving();

private:
    QString logPath() const { return m_dir->filePath(WeightLogFile::fileName()); }
    QString shimLog() const { return m_calls->filePath(QStringLiteral("calls")); }
    QList<QByteArray> shimCalls() const;
    void add() const { WeightLogFile(200).recordToday(logPath(), kToday, "170", "60", "20.761"); }
    // Does one of the writes that replace a file; returns the file replaced.
    QString write(Write kind, const QString& exportFolder) const;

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

QString TestFileCare::write(Write kind, const QString& exportFolder) const
{
    switch (kind) {
    case Write::Add:
        add();
        return logPath();
    case Write::Correction: {
        LogHistory history(logPath(), 200);
        history.read();
        history.correct(0, LogHistory::Field::Weight, QStringLiteral("60.5"));
        return logPath();
    }
    case Write::Import: {
        LogHistory history(logPath(), 200);
        history.read();
        NewRecord record;
        record.day = kToday.date().addDays(-3);
        record.time = QTime(6, 30);
        record.weight = 6150;
        record.height = 17000;
        history.put({record}, 170);
        return logPath();
    }
    case Write::Export: {
        const QString target = QDir(exportFolder).filePath(QStringLiteral("20111015070512.csv"));
        LogExport::copy(logPath(), target);
        return target;
    }
    }
    return QString();
}

void TestFileCare::flushedRenamedFlushed_data()
{
    QTest::addColumn<Write>("kind");
    QTest::newRow("an Add") << Write::Add;
    QTest::newRow("a correction") << Write::Correction;
    QTest::newRow("an import") << Write::Import;
    QTest::newRow("the export") << Write::Export;
}

void TestFileCare::flushedRenamedFlushed()
{
    QFETCH(Write, kind);
    QTemporaryDir exports;
    QVERIFY(exports.isValid());
    const QByteArray before = readBytes(logPath());
    const QString replaced = write(kind, exports.path());
    QVERIFY(kind == Write::Export ? readBytes(replaced) == before : readBytes(logPath()) != before);

    // The new file is on disk before it takes the old one's name, and the
    // folder once the new entry is in it: a power cut between them leaves
    // the old file or the whole new one, never an empty one.
    const QFileInfo target(replaced);
    const QByteArray folder = QFile::encodeName(QFileInfo(target.absolutePath()).canonicalFilePath());
    QList<QByteArray> calls = shimCalls();
    QCOMPARE(calls.size(), 3);
    QVERIFY2(calls[0].startsWith("fsync " + folder + '/'), calls[0].constData());
    const QString flushed = QFile::decodeName(calls[0].sliced(qsizetype(sizeof "fsync")));
    QVERIFY2(ReplacingWrite::isTemporaryName(replaced, QFileInfo(flushed).fileName()), calls[0].constData());
    QCOMPARE(calls[1], "rename " + QFile::encodeName(replaced));
    QCOMPARE(calls[2], "fsync-dir " + folder);
}

void TestFileCare::readOnlyFolderSaysSo_data()
{
    QTest::addColumn<Write>("kind");
    QTest::newRow("an Add in the log's folder") << Write::Add;
    QTest::newRow("a correction in the log's folder") << Write::Correction;
    QTest::newRow("the export to a read-only folder") << Write::Export;
}

void TestFileCare::readOnlyFolderSaysSo()
{
    QFETCH(Write, kind);
    QTemporaryDir exports;
    QVERIFY(exports.isValid());
    const QString folder = kind == Write::Export ? exports.path() : m_dir->path();
    // The mode stops a user; the shim stands in for a read-only mount, which
    // stops root too.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    qputenv("BRELVIK_SHIM_READONLY_DIR", QFile::encodeName(folder));
    const auto error = fileErrorOf([&] { write(kind, exports.path()); });
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(error);
    QCOMPARE(error->cause(), FileCause::folderNotWritable(folder, FileCause::systemCause(EACCES)));
    QCOMPARE(readBytes(logPath()), kYesterday);
    QCOMPARE(entriesOf(m_dir->path()), QStringList{WeightLogFile::fileName()});
    QCOMPARE(entriesOf(exports.path()), QStringList());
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
