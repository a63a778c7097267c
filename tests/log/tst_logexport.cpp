/*
 * Checks the copying of the weight log to a file of the user's choice. init() puts a log of known
 * bytes into a new folder, and the tests call LogExport::copy() on it and compare the target, the
 * log and the folder's entries afterwards. The log has to keep its bytes in success and failure
 * alike, and no temporary file may stay behind. The last test covers what earlier exports left
 * next to the target.
 */
#include "FileCause.h"
#include "LogExport.h"
#include "TestFiles.h"
#include "WeightLogFile.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/file.h>
#include <unistd.h>

namespace {

// CR LF, a bare LF, CP932 bytes and no line end at the end: copied as they are.
const QByteArray kLog = ",1,2011_10_14,07:00,\x82\x50\x82\x56\x82\x4f,61,21.107\r\n"
                        ",2,2011_10_15,07:05,170,60,20.761\n,3,x";

} // namespace

class TestLogExport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void suggestedName_data();
    void suggestedName();
    void copy_data();
    void copy();
    void failure_data();
    void failure();
    void removesItsOwnLeftovers();

private:
    // For names inside the folder that init() made; with an empty name it would give the folder
    // itself.
    QString path(const QString& name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLogExport::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    writeBytes(path(WeightLogFile::fileName()), kLog);
}

void TestLogExport::cleanup()
{
    m_dir.reset();
}

void TestLogExport::suggestedName_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("name");

    // The 999 milliseconds are dropped, not rounded up: the name ends in 12, not 13.
    QTest::newRow("07:05:12 on 15 October 2011")
        << QDateTime(QDate(2011, 10, 15), QTime(7, 5, 12, 999)) << QStringLiteral("20111015070512.csv");
    QTest::newRow("end of year") << QDateTime(QDate(2011, 12, 31), QTime(23, 59, 59))
                                 << QStringLiteral("20111231235959.csv");
}

void TestLogExport::suggestedName()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, name);
    QCOMPARE(LogExport::suggestedName(now), name);
}

void TestLogExport::copy_data()
{
    QTest::addColumn<QByteArray>("existing");

    // Empty bytes mean that copy() makes no file at the target beforehand.
    QTest::newRow("new file") << QByteArray();
    // 4096 bytes are far more than the log's 76, so a target that was overwritten without being
    // cut would show a tail of z.
    QTest::newRow("replaces a longer file") << QByteArray(4096, 'z');
}

void TestLogExport::copy()
{
    QFETCH(QByteArray, existing);
    const QString target = path("20111015070512.csv");
    if (!existing.isEmpty())
        writeBytes(target, existing);

    LogExport::copy(path(WeightLogFile::fileName()), target);
    QCOMPARE(readBytes(target), kLog);
    QCOMPARE(readBytes(path(WeightLogFile::fileName())), kLog);
    // The log and its copy; entriesOf() counts hidden names too, so a temporary file left over
    // would make three.
    QCOMPARE(entriesOf(m_dir->path()).size(), 2);
}

void TestLogExport::failure_data()
{
    QTest::addColumn<QString>("logName");
    QTest::addColumn<QString>("targetName");
    QTest::addColumn<QString>("file");
    // Just the beginning that the cause must have, as the system's own detail may follow it.
    QTest::addColumn<QString>("cause");

    const QString log = WeightLogFile::fileName();
    // Without a path there is no folder to name, so the error is expected to carry the bare file
    // name.
    QTest::newRow("no log path") << QString() << "copy.csv" << log << FileCause::notOpenedAtStartup();
    QTest::newRow("log gone") << "gone.csv" << "copy.csv" << "gone.csv" << FileCause::notFound();
    QTest::newRow("target not writable") << log << "no-such-folder/copy.csv" << "no-such-folder/copy.csv"
                                         << QStringLiteral("ファイルに書き込めません（");
    QTest::newRow("target is the log") << log << log << log << FileCause::exportOntoLog();
    QTest::newRow("target links to the log") << log << "link.csv" << "link.csv" << FileCause::exportOntoLog();
    QTest::newRow("target is a hard link to the log") << log << "hard.csv" << "hard.csv" << FileCause::exportOntoLog();
    // No such file exists here, so the name alone has to be enough for the refusal.
    QTest::newRow("target is the log's temporary file")
        << log << ".brelvik.csv.brelvik-new-Ab12Cd" << ".brelvik.csv.brelvik-new-Ab12Cd"
        << FileCause::exportOntoLogTemporary();
}

void TestLogExport::failure()
{
    QFETCH(QString, logName);
    QFETCH(QString, targetName);
    QFETCH(QString, file);
    QFETCH(QString, cause);
    // The link holds a bare name, which the system looks up in the link's own folder.
    QVERIFY(QFile::link(WeightLogFile::fileName(), path("link.csv")));
    // A hard link is a second name for the same file with no link to follow, so comparing resolved
    // paths would not find the log behind it.
    QCOMPARE(::link(QFile::encodeName(path(WeightLogFile::fileName())).constData(),
                    QFile::encodeName(path("hard.csv")).constData()),
             0);
    // Taken once both links are there, so the comparison at the end shows what the export itself
    // added or removed.
    const QStringList before = entriesOf(m_dir->path());
    const QString logPath = logName.isEmpty() ? QString() : path(logName);

    const auto error = fileErrorOf([&] { LogExport::copy(logPath, path(targetName)); });
    QVERIFY(error);
    QCOMPARE(error->file(), file == WeightLogFile::fileName() && logName.isEmpty() ? file : path(file));
    QVERIFY2(error->cause().startsWith(cause), qPrintable(error->cause()));
    // Three of the targets lead to the log itself; opening one of them for writing could have
    // emptied it.
    QCOMPARE(readBytes(path(WeightLogFile::fileName())), kLog);
    QCOMPARE(entriesOf(m_dir->path()), before);
}

void TestLogExport::removesItsOwnLeftovers()
{
    // An export killed before its commit left a hidden copy of the log's size.
    const QString exports = path("exports");
    QVERIFY(QDir().mkpath(exports));
    const QString target = exports + QStringLiteral("/weight.csv");
    // The form of a leftover: a dot, the target's name, ".brelvik-new-" and six characters.
    const QString leftover = exports + QStringLiteral("/.weight.csv.brelvik-new-Ab12Cd");
    writeBytes(leftover, kLog);
    // Everything else stays: other names, a link, a writer still at work.
    const QStringList others = {".weight.csv.brelvik-new-Ab12C", ".other.csv.brelvik-new-Ab12Cd", "weight.csv.brelvik-new-Ab12Cd",
                                ".weight.csv.brelvik-new-Ab12Cd.csv"};
    // Each name misses the form in one point: five characters at the end, another target, no
    // leading dot, or something after the six characters.
    for (const QString& name : others)
        writeBytes(exports + u'/' + name, "mine");
    QVERIFY(QFile::link(path(WeightLogFile::fileName()), exports + QStringLiteral("/.weight.csv.brelvik-new-Link01")));
    const QString busy = exports + QStringLiteral("/.weight.csv.brelvik-new-Busy01");
    writeBytes(busy, "being written");
    // The lock belongs to this open file and lasts until writer is destroyed at the end of the
    // function, so it is held throughout the export. LOCK_NB makes a lock that cannot be had fail
    // at once instead of waiting.
    QFile writer(busy);
    QVERIFY(writer.open(QIODevice::ReadOnly));
    QCOMPARE(::flock(writer.handle(), LOCK_EX | LOCK_NB), 0);

    LogExport::copy(path(WeightLogFile::fileName()), target);
    QCOMPARE(readBytes(target), kLog);
    QStringList expected = others;
    // The leftover itself is not in the list: it is the one entry that the export has to remove.
    expected << ".weight.csv.brelvik-new-Busy01" << ".weight.csv.brelvik-new-Link01" << "weight.csv";
    // Both lists are sorted the same way, so the order in which the folder is listed does not
    // matter.
    expected.sort();
    QStringList entries = entriesOf(exports);
    entries.sort();
    QCOMPARE(entries, expected);
    QCOMPARE(readBytes(path(WeightLogFile::fileName())), kLog);
}

QTEST_GUILESS_MAIN(TestLogExport)
#include "tst_logexport.moc"
