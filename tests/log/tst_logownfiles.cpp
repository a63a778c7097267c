/*
 * LogOwnFiles::of() has to say whether a target is the log, one of its temporary files or neither.
 * init() builds two folders, data with the log and pictures with links that lead back to it, and
 * kindOf() asks for one pair of log and target per row. The rows rely on the names made there, and
 * some on names deliberately left out, so the two have to be changed together.
 */
#include "LogOwnFiles.h"
#include "TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// Which names reach the log's own files: the log by its path, a symbolic
// link or a hard link; a temporary file of its replacing write; and names
// that only look alike.

Q_DECLARE_METATYPE(LogOwnFiles::Kind)

class TestLogOwnFiles : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void kindOf_data();
    void kindOf();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLogOwnFiles::init()
{
    // There is no cleanup(): assigning the new folder destroys the QTemporaryDir of the previous
    // row, which removes its files.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("data")));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("pictures")));
    writeBytes(path(QStringLiteral("data/brelvik.csv")), ",1,2026_12_21,07:00,170,60,20.761\r\n");
    // The temporary name is a dot, the log's name, ".brelvik-new-" and six characters.
    writeBytes(path(QStringLiteral("data/.brelvik.csv.brelvik-new-a1B2c3")), "half written");
    writeBytes(path(QStringLiteral("pictures/chart.png")), "a picture");
    writeBytes(path(QStringLiteral("pictures/.brelvik.csv.brelvik-new-a1B2c3")), "someone's own file");
    QVERIFY(QFile::link(path(QStringLiteral("data/brelvik.csv")), path(QStringLiteral("pictures/link.png"))));
    // A relative target, resolved in pictures, so that two links have to be followed to reach the
    // log.
    QVERIFY(QFile::link(QStringLiteral("link.png"), path(QStringLiteral("pictures/link-to-link.png"))));
    QVERIFY(QFile::link(path(QStringLiteral("data/.brelvik.csv.brelvik-new-a1B2c3")),
                        path(QStringLiteral("pictures/temporary.png"))));
    // The target does not exist; making a symbolic link to it works all the same.
    QVERIFY(QFile::link(path(QStringLiteral("data/.brelvik.csv.brelvik-new-zzzzzz")),
                        path(QStringLiteral("pictures/dangling.png"))));
    QVERIFY(QFile::link(path(QStringLiteral("data")), path(QStringLiteral("pictures/data-folder"))));
    // QFile::link() makes symbolic links, hence the system call. A hard link holds no path back to
    // the log; just the identity of the file shows that they are the same.
    QCOMPARE(::link(QFile::encodeName(path(QStringLiteral("data/brelvik.csv"))).constData(),
                    QFile::encodeName(path(QStringLiteral("pictures/hard.png"))).constData()),
             0);
}

void TestLogOwnFiles::kindOf_data()
{
    QTest::addColumn<QString>("log"); // relative to the folder
    QTest::addColumn<QString>("target");
    QTest::addColumn<LogOwnFiles::Kind>("kind");

    using K = LogOwnFiles::Kind;
    const QString log = QStringLiteral("data/brelvik.csv");
    QTest::newRow("the log") << log << log << K::Log;
    QTest::newRow("the log by another path") << log << "pictures/../data/./brelvik.csv" << K::Log;
    QTest::newRow("the log through a linked folder") << log << "pictures/data-folder/brelvik.csv" << K::Log;
    QTest::newRow("symbolic link") << log << "pictures/link.png" << K::Log;
    QTest::newRow("link to a link") << log << "pictures/link-to-link.png" << K::Log;
    QTest::newRow("hard link") << log << "pictures/hard.png" << K::Log;
    QTest::newRow("log reached through a link") << "pictures/link.png" << log << K::Log;
    QTest::newRow("temporary file") << log << "data/.brelvik.csv.brelvik-new-a1B2c3" << K::Temporary;
    // init() does not create this file, so the name and the folder alone must decide.
    QTest::newRow("temporary file yet to come") << log << "data/.brelvik.csv.brelvik-new-Q9w8e7" << K::Temporary;
    QTest::newRow("link to a temporary file") << log << "pictures/temporary.png" << K::Temporary;
    QTest::newRow("dangling link to a temporary name") << log << "pictures/dangling.png" << K::Temporary;
    // Temporary files lie beside the real log in data, not beside the link in pictures, so the
    // log's path has to be resolved first.
    QTest::newRow("temporary of a log reached through a link")
        << "pictures/link.png" << "data/.brelvik.csv.brelvik-new-a1B2c3" << K::Temporary;
    QTest::newRow("a picture") << log << "pictures/chart.png" << K::None;
    QTest::newRow("a new file") << log << "pictures/new.png" << K::None;
    QTest::newRow("a new file beside the log") << log << "data/chart.png" << K::None;
    QTest::newRow("the temporary name in another folder") << log << "pictures/.brelvik.csv.brelvik-new-a1B2c3" << K::None;
    // Four characters at the end instead of six.
    QTest::newRow("not quite a temporary name") << log << "data/.brelvik.csv.brelvik-new-a1B2" << K::None;
    QTest::newRow("no log") << QString() << "pictures/chart.png" << K::None;
}

void TestLogOwnFiles::kindOf()
{
    QFETCH(QString, log);
    QFETCH(QString, target);
    QFETCH(LogOwnFiles::Kind, kind);
    // path() of an empty name would be the folder, so a missing log is passed as an empty string.
    QCOMPARE(LogOwnFiles::of(log.isEmpty() ? QString() : path(log), path(target)), kind);
}

QTEST_GUILESS_MAIN(TestLogOwnFiles)
#include "tst_logownfiles.moc"
