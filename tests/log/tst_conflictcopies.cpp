/*
 * Checks how conflict copies of a log are told from other files, first by name and then in a
 * folder. The table test hands one name per row to match(), with no such file written, and
 * compares the engine and time read from it. The folder test writes real files and compares the
 * list beside() returns, order included. Qt Test runs init() and cleanup() around each row, so no
 * row sees another's files.
 */
#include "ConflictCopies.h"
#include "HistoryFolder.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>

using Engine = ConflictCopies::Engine;

// The table's Engine column and its QFETCH go through Qt's metatype system.
Q_DECLARE_METATYPE(ConflictCopies::Engine)

class TestConflictCopies : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void conflictNames_data();
    void conflictNames();
    void conflictCopiesBeside();

private:
    std::unique_ptr<HistoryFolder> m_dir;
};

void TestConflictCopies::init()
{
    m_dir = std::make_unique<HistoryFolder>();
    QVERIFY(m_dir->isValid());
}

void TestConflictCopies::cleanup()
{
    // Destroying the folder object deletes the temporary directory and what the test wrote there.
    m_dir.reset();
}

void TestConflictCopies::conflictNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QDateTime>("made");

    const QDateTime morning(QDate(2026, 12, 24), QTime(7, 10));
    // Dropbox's names carry a date but no time, so midnight is expected.
    const QDateTime day(QDate(2026, 12, 24), QTime(0, 0));
    QTest::newRow("Syncthing") << "brelvik.sync-conflict-20261224-071000-ABCDEFG.csv" << true << Engine::Syncthing << morning;
    QTest::newRow("Nextcloud") << "brelvik (conflicted copy 2026-12-24 071000).csv" << true << Engine::Nextcloud << morning;
    QTest::newRow("Dropbox") << "brelvik (Taro's conflicted copy 2026-12-24).csv" << true << Engine::Dropbox << day;
    QTest::newRow("Dropbox, a second one") << "brelvik (MacBook Air's conflicted copy 2026-12-24 (1)).csv" << true
                                          << Engine::Dropbox << day;
    // Where no match is expected, the engine and time only fill the columns; conflictNames() does
    // not compare them.
    QTest::newRow("the log itself") << "brelvik.csv" << false << Engine::Syncthing << QDateTime();
    QTest::newRow("another file's copy") << "notes.sync-conflict-20261224-071000-ABCDEFG.csv" << false << Engine::Syncthing
                                         << QDateTime();
    QTest::newRow("an export") << "20261224071000.csv" << false << Engine::Syncthing << QDateTime();
    // The shape is right, but 30 February is no date, so the name must be refused.
    QTest::newRow("no such day") << "brelvik (conflicted copy 2026-02-30 071000).csv" << false << Engine::Nextcloud
                                 << QDateTime();
    QTest::newRow("another extension") << "brelvik.sync-conflict-20261224-071000-ABCDEFG.txt" << false
                                       << Engine::Syncthing << QDateTime();
}

void TestConflictCopies::conflictNames()
{
    QFETCH(QString, name);
    QFETCH(bool, matches);
    QFETCH(Engine, engine);
    QFETCH(QDateTime, made);
    const std::optional<ConflictCopies::Copy> copy = ConflictCopies::match(name, "brelvik.csv");
    QCOMPARE(bool(copy), matches);
    if (copy) {
        QCOMPARE(copy->engine, engine);
        QCOMPARE(copy->made, made);
    }
}

void TestConflictCopies::conflictCopiesBeside()
{
    // The log is a link into a synced folder, where the copies are.
    QVERIFY(QDir(m_dir->path()).mkdir("Sync"));
    writeBytes(m_dir->filePath("Sync/weights.csv"), QByteArray());
    // The relative target resolves from the link's own folder, not the working directory.
    QVERIFY(QFile::link("Sync/weights.csv", m_dir->logPath()));
    // The last two must be left out: a plain backup, and a copy whose name does not start with
    // that of the link's target.
    for (const char* name : {"weights (conflicted copy 2026-12-24 071000).csv", "weights.sync-conflict-20261220-220000-ZZZZZZZ.csv",
                             "weights (Taro's conflicted copy 2026-12-23).csv", "weights.csv.bak", "brelvik (conflicted copy 2026-12-24 071000).csv"})
        writeBytes(m_dir->filePath(QStringLiteral("Sync/") + QString::fromUtf8(name)), QByteArray());
    QStringList names;
    for (const ConflictCopies::Copy& copy : ConflictCopies::beside(m_dir->logPath()))
        names << QFileInfo(copy.path).fileName();
    // Oldest first by the time in the name: 20 December 22:00, 23 December, 24 December 07:10. The
    // files were written in another order, and sorting by name would put the sync-conflict one
    // last.
    QCOMPARE(names, (QStringList{"weights.sync-conflict-20261220-220000-ZZZZZZZ.csv", "weights (Taro's conflicted copy 2026-12-23).csv",
                                 "weights (conflicted copy 2026-12-24 071000).csv"}));
}

QTEST_GUILESS_MAIN(TestConflictCopies)
#include "tst_conflictcopies.moc"
