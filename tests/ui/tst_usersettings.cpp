/*
 * Prepares one state of the settings path per row, then opens the settings, changes a value, syncs
 * twice and compares the outcome with the row. QTest runs init() and cleanup() around each row, so
 * every row gets its own config folder through XDG_CONFIG_HOME, and the earlier value is put back
 * afterwards. The opens and kept columns decide the rest: the results expected of open() and
 * sync(), whether a box appears and with which text, and what the file holds at the end.
 */
#include "MessageBox.h"
#include "UserSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

// The user's settings reached safely: a settings path that is no regular file
// is left alone, a value that cannot be written is told, each once a window,
// and nothing hangs.

namespace {

enum class Broken {
    Nothing,
    Fifo,            // brelvik.conf is a FIFO
    Folder,          // brelvik.conf is a folder
    FolderIsAFile,   // brelvik is a regular file
    ConfigUnwritable, // the config folder lies under a regular file
    ReadOnlyFile,    // brelvik.conf cannot be written (except by root)
    UnreadableFile,  // brelvik.conf cannot be read (except by root)
};

} // namespace

// Lets Broken travel through QTest's data table, which stores its columns as meta types.
Q_DECLARE_METATYPE(Broken)

class TestUserSettings : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void brokenSettings_data();
    void brokenSettings();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_configBefore;
};

void TestUserSettings::init()
{
    // A new folder for each row, so that a FIFO or changed mode bits left by one row cannot reach
    // the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_configBefore = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("config"))));
}

void TestUserSettings::cleanup()
{
    qputenv("XDG_CONFIG_HOME", m_configBefore);
    if (m_dir) {
        // Whatever a row took away, so that the folder can go.
        chmod(QFile::encodeName(m_dir->filePath(QStringLiteral("config/brelvik"))).constData(), 0700);
        // The results are ignored: in rows where the path does not exist, the call just fails.
        chmod(QFile::encodeName(m_dir->filePath(QStringLiteral("config/brelvik/brelvik.conf"))).constData(), 0600);
    }
    m_dir.reset();
}

void TestUserSettings::brokenSettings_data()
{
    QTest::addColumn<Broken>("broken");
    // Whether open() returns settings at all; kept says whether sync() then gets the value to
    // disk.
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("kept");

    // Root reads and writes whatever the mode bits say.
    const bool root = geteuid() == 0;
    QTest::newRow("as it should be") << Broken::Nothing << true << true;
    QTest::newRow("a FIFO") << Broken::Fifo << false << false;
    QTest::newRow("a folder") << Broken::Folder << false << false;
    // Nothing can exist below a regular file, so there is no wrong kind of file to refuse: opening
    // succeeds and only the sync fails.
    QTest::newRow("its folder is a file") << Broken::FolderIsAFile << true << false;
    QTest::newRow("config folder cannot be written") << Broken::ConfigUnwritable << true << false;
    QTest::newRow(root ? "read-only file, written by root" : "read-only file") << Broken::ReadOnlyFile << true << root;
    // Without root, open() itself must fail; with root, both columns are true and the row behaves
    // like a healthy file.
    QTest::newRow(root ? "unreadable file, read by root" : "unreadable file")
        << Broken::UnreadableFile << root << root;
}

void TestUserSettings::brokenSettings()
{
    QFETCH(Broken, broken);
    QFETCH(bool, opens);
    QFETCH(bool, kept);

    const QString config = m_dir->filePath(QStringLiteral("config"));
    const QString folder = config + QStringLiteral("/brelvik");
    const QString path = folder + QStringLiteral("/brelvik.conf");
    QCOMPARE(UserSettings::filePath(), path);
    QVERIFY(QDir().mkpath(folder));
    // Written in the two mode-bit rows and compared at the end, to prove that a failed write left
    // the file as it was.
    const QByteArray before = "[history]\ngoalKg=60\n";
    switch (broken) {
    case Broken::Nothing:
        break;
    case Broken::Fifo:
        // Opening a FIFO just for reading normally waits for a writer, and none ever comes here,
        // so a careless open would hang the test.
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    case Broken::Folder:
        QVERIFY(QDir().mkpath(path));
        break;
    case Broken::FolderIsAFile:
        QVERIFY(QDir(folder).removeRecursively());
        // The temporary QFile creates an empty file and closes it at the end of the statement.
        QVERIFY(QFile(folder).open(QIODevice::WriteOnly));
        break;
    case Broken::ConfigUnwritable:
        QVERIFY(QDir(config).removeRecursively());
        QVERIFY(QFile(config).open(QIODevice::WriteOnly));
        // One level below the regular file, where not even root can create a folder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config + QStringLiteral("/under-a-file")));
        QCOMPARE(UserSettings::filePath(), config + QStringLiteral("/under-a-file/brelvik/brelvik.conf"));
        break;
    case Broken::ReadOnlyFile:
    case Broken::UnreadableFile: {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before);
        file.close();
        QCOMPARE(chmod(QFile::encodeName(path).constData(), broken == Broken::ReadOnlyFile ? 0400 : 0200), 0);
        break;
    }
    }
    // Asked for again because the ConfigUnwritable row has moved the settings away from path.
    const QString where = UserSettings::filePath();

    // Must be in place before the first open(), or a warning would wait for someone to press OK.
    MessageBox::Recorder boxes;
    QWidget window;
    const std::unique_ptr<QSettings> settings = UserSettings::open(&window);
    QCOMPARE(bool(settings), opens);
    if (settings) {
        settings->setValue(QStringLiteral("history/goalKg"), 61.5);
        QCOMPARE(UserSettings::sync(*settings, &window), kept);
        // Changed again: told no more in this window.
        settings->setValue(QStringLiteral("history/goalKg"), 62);
        QCOMPARE(UserSettings::sync(*settings, &window), kept);
    } else {
        // A second refusal for the same window; the count below shows that it adds no box.
        QVERIFY(!UserSettings::open(&window));
    }

    // A read-only file as a normal user opens but is not kept, so it is told; as root it is kept,
    // and no box may appear.
    const bool told = !opens || !kept;
    QCOMPARE(boxes.shown.size(), told ? 1 : 0);
    if (told) {
        const QString text = !opens ? (broken == Broken::UnreadableFile ? UserSettings::unreadableText(where)
                                                                         : UserSettings::notAFileText(where))
                                    : UserSettings::notKeptText(where);
        QCOMPARE(boxes.shown[0].text, text);
        QCOMPARE(boxes.shown[0].icon, MessageBox::Icon::Warning);
        QCOMPARE(boxes.shown[0].owner, &window);
        // Another window tells it once too.
        QWidget another;
        // Where open() succeeds, only a failed sync() tells the user, so a value has to be changed
        // first.
        if (const std::unique_ptr<QSettings> again = UserSettings::open(&another)) {
            again->setValue(QStringLiteral("history/goalKg"), 63);
            UserSettings::sync(*again, &another);
        }
        QCOMPARE(boxes.shown.size(), 2);
        QCOMPARE(boxes.shown[1].owner, &another);
    }
    if (kept) {
        // On disk, for the next start.
        QFile file(where);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // 62 is the last value written: a kept row is never told, so it skips the second window
        // and its 63.
        QVERIFY2(file.readAll().contains("goalKg=62"), qPrintable(where));
    } else if (broken == Broken::ReadOnlyFile || broken == Broken::UnreadableFile) {
        // The unreadable file has to be opened up before the test can look inside.
        chmod(QFile::encodeName(path).constData(), 0600);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
}

QTEST_MAIN(TestUserSettings)
#include "tst_usersettings.moc"
