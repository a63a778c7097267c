/*
 * Drives the trash functions against real files in a temporary tree. Before each test, init lays
 * out a log and a conflict copy, enters their folder and points XDG_DATA_HOME into the tree, so
 * that the home trash is the test's own; cleanup undoes this. Tests that must steer or forbid the
 * actual move set a function on a local Trash::Mover, which Trash::move picks up without being
 * passed it. The outcome is then checked on disk as well as by the returned value.
 */
#include "Trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

// The trash as the freedesktop.org specification lays it out: made where it
// is missing rather than in the working folder, a move that lands elsewhere
// put back, and never the log.

namespace {

// The log and its conflict copy start with the same bytes, so reading them back shows that a file
// survived unchanged, not which of the two it is.
const QByteArray kLog = ",1,2011_10_14,07:00,170,61,21.107\r\n";

// Ends the whole program on failure, because a QVERIFY in a helper would return from the helper
// only and let the test run on.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A file that cannot be opened gives a marker instead of empty bytes, so that it is not mistaken
// for an empty file.
QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArrayLiteral("<missing>");
}

mode_t modeOf(const QString& path)
{
    // Zeroed first: if stat fails, the mode stays 0 and cannot match an expected 0700. The mask
    // drops the file type bits and keeps the permission bits.
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

// Hidden and System bring in dot files and special entries such as dangling links, so that a stray
// leftover shows. The sort makes the list comparable with a fixed one.
QStringList entriesOf(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

} // namespace

class TestTrash : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void makesTheHomeTrashWhereMissing();
    void neverTheLog_data();
    void neverTheLog();
    void putsBackWhatLandsOutsideATrash();
    void noTrashToBeHad();
    void isInTrash_data();
    void isInTrash();

private:
    // These paths are built from m_dir, so they can be used only between init and cleanup.
    QString logFolder() const { return m_dir->filePath(QStringLiteral("synced")); }
    QString logPath() const { return logFolder() + QStringLiteral("/brelvik.csv"); }
    QString copyPath() const { return logFolder() + QStringLiteral("/brelvik.sync-conflict-20261224-071000-ABCDEFG.csv"); }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_cwd;
    QByteArray m_dataBefore;
};

void TestTrash::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(logFolder()));
    write(logPath(), kLog);
    write(copyPath(), kLog);
    // The program runs in the log's folder.
    m_cwd = QDir::currentPath();
    // From here a relative path resolves in the log's folder, where entriesOf would reveal
    // anything wrongly created.
    QVERIFY(QDir::setCurrent(logFolder()));
    m_dataBefore = qgetenv("XDG_DATA_HOME");
    // Not there yet, nor the folder above it: as on a new account.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("home/.local/share"))));
}

void TestTrash::cleanup()
{
    // The working folder is left before m_dir is reset, since the reset deletes the folder the
    // process would otherwise still stand in.
    QDir::setCurrent(m_cwd);
    qputenv("XDG_DATA_HOME", m_dataBefore);
    m_dir.reset();
}

void TestTrash::makesTheHomeTrashWhereMissing()
{
    const QString trash = m_dir->filePath(QStringLiteral("home/.local/share/Trash"));
    QCOMPARE(Trash::homeTrash(), trash);
    QCOMPARE(Trash::move(copyPath(), logPath()), Trash::Outcome::Moved);

    const QString name = QFileInfo(copyPath()).fileName();
    QCOMPARE(read(trash + QStringLiteral("/files/") + name), kLog);
    QVERIFY(QFileInfo::exists(trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo")));
    // Exactly 0700: the trash and both its subfolders are open to their owner alone.
    for (const QString& folder : {trash, trash + QStringLiteral("/files"), trash + QStringLiteral("/info")})
        QCOMPARE(modeOf(folder), mode_t(0700));
    // Nothing new in the log's folder.
    QCOMPARE(entriesOf(logFolder()), QStringList{QStringLiteral("brelvik.csv")});
    QCOMPARE(read(logPath()), kLog);
}

void TestTrash::neverTheLog_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the log") << "log";
    QTest::newRow("a conflict-named symbolic link to the log") << "symlink";
    QTest::newRow("a conflict-named hard link to the log") << "hardlink";
}

void TestTrash::neverTheLog()
{
    QFETCH(QString, how);
    QString path = logPath();
    if (how != QStringLiteral("log")) {
        // init has already made the copy, and symlink and link both fail if the name exists, so it
        // goes first.
        QVERIFY(QFile::remove(copyPath()));
        path = copyPath();
        const QByteArray log = QFile::encodeName(logPath());
        const QByteArray copy = QFile::encodeName(copyPath());
        QCOMPARE(how == QStringLiteral("symlink") ? ::symlink(log.constData(), copy.constData())
                                                  : ::link(log.constData(), copy.constData()),
                 0);
    }
    bool asked = false;
    Trash::Mover mover;
    // The assignment is also the return value: the mover would report success and leave a trace in
    // asked. Trash::move has to refuse before it gets this far.
    mover.move = [&](const QString&, QString*) { return asked = true; };
    QCOMPARE(Trash::move(path, logPath()), Trash::Outcome::IsTheLog);
    QVERIFY(!asked);
    // The path must still be what it was: a link in the symlink row, and no link in the others.
    QVERIFY(QFileInfo(path).isSymLink() == (how == QStringLiteral("symlink")));
    QCOMPARE(read(path), kLog);
    QCOMPARE(read(logPath()), kLog);
    QVERIFY(!Trash::failureText(Trash::Outcome::IsTheLog, QFileInfo(path).fileName()).isEmpty());
}

void TestTrash::putsBackWhatLandsOutsideATrash()
{
    // The user's own empty folder of that name stays.
    QVERIFY(QDir(logFolder()).mkdir(QStringLiteral("info")));
    // What Qt 6.4 does without a home trash: files/ and info/ in the working
    // folder, a relative answer and success.
    Trash::Mover mover;
    // With the log's folder as working folder, the relative paths land beside the log. The second
    // mkdir fails because info/ is already there, and its result is ignored; files/ is new.
    mover.move = [](const QString& path, QString* pathInTrash) {
        const QString name = QFileInfo(path).fileName();
        QDir here;
        here.mkdir(QStringLiteral("files"));
        here.mkdir(QStringLiteral("info"));
        write(QStringLiteral("info/") + name + QStringLiteral(".trashinfo"), "[Trash Info]\n");
        *pathInTrash = QStringLiteral("./files/") + name;
        return QFile::rename(path, *pathInTrash);
    };
    QCOMPARE(Trash::move(copyPath(), logPath()), Trash::Outcome::PutBack);
    QCOMPARE(read(copyPath()), kLog);
    // files/ is gone again, while info/ stays because it was there before the move; only the
    // .trashinfo entry put into it is removed.
    QCOMPARE(entriesOf(logFolder()),
             (QStringList{QStringLiteral("brelvik.csv"), QFileInfo(copyPath()).fileName(), QStringLiteral("info")}));
    QVERIFY(entriesOf(logFolder() + QStringLiteral("/info")).isEmpty());
}

void TestTrash::noTrashToBeHad()
{
    // A regular file stands where a parent folder of the trash would have to be, so the trash
    // cannot be made, not even by root.
    write(m_dir->filePath(QStringLiteral("plain")), "a file");
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("plain/share"))));
    bool asked = false;
    Trash::Mover mover;
    mover.move = [&](const QString&, QString*) { return asked = true; };
    QCOMPARE(Trash::move(copyPath(), logPath()), Trash::Outcome::NoTrash);
    QVERIFY(!asked);
    QCOMPARE(read(copyPath()), kLog);
    QCOMPARE(Trash::failureText(Trash::Outcome::NoTrash, QStringLiteral("a.csv")),
             QStringLiteral("ごみ箱のフォルダー（%1）を作れないため、「a.csv」をごみ箱に移動できませんでした。"
                            "ファイルはそのまま残っています。")
                 .arg(m_dir->filePath(QStringLiteral("plain/share/Trash"))));
}

void TestTrash::isInTrash_data()
{
    QTest::addColumn<QString>("trash"); // under the temporary folder
    QTest::addColumn<bool>("inTrash");

    const QString uid = QString::number(::getuid());
    QTest::newRow("the home trash") << "home/.local/share/Trash" << true;
    QTest::newRow("a top folder's .Trash-$uid") << QStringLiteral("mnt/.Trash-") + uid << true;
    QTest::newRow("a top folder's .Trash/$uid") << QStringLiteral("mnt/.Trash/") + uid << true;
    // The appended digit makes another user's number: for uid 1000 the folder is .Trash-10009,
    // which a mere prefix comparison would accept.
    QTest::newRow("another user's .Trash-") << QStringLiteral("mnt/.Trash-") + uid + u'9' << false;
    // This folder gets the same files/ and info/ layout as the others, so the layout alone must
    // not make it a trash.
    QTest::newRow("the working folder") << "synced" << false;
    QTest::newRow("a folder named Trash elsewhere") << "elsewhere/Trash" << false;
}

void TestTrash::isInTrash()
{
    QFETCH(QString, trash);
    QFETCH(bool, inTrash);
    const QString folder = m_dir->filePath(trash);
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/files")));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/info")));
    write(folder + QStringLiteral("/files/a.csv"), kLog);
    // Asked before the .trashinfo file exists, the answer is false in every row, even for the real
    // trash folders.
    QCOMPARE(Trash::isInTrash(folder + QStringLiteral("/files/a.csv")), false); // no info entry
    write(folder + QStringLiteral("/info/a.csv.trashinfo"), "[Trash Info]\n");
    QCOMPARE(Trash::isInTrash(folder + QStringLiteral("/files/a.csv")), inTrash);
}

QTEST_GUILESS_MAIN(TestTrash)
#include "tst_trash.moc"
