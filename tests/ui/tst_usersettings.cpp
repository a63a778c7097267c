/*
 * Tests how the settings file is opened, judged and written when its path is in a bad state. Each
 * test has a private XDG_CONFIG_HOME in a temporary folder, spoils the path UserSettings::filePath
 * gives, and then goes through UserSettings::open and UserSettings::sync as a window would. A
 * MessageBox::Recorder collects the boxes, so that their number, text and owner can be compared.
 * The file's bytes are read back last, to show what was written or left alone. A separate table
 * checks readsAsSettings on bytes alone.
 */
#include "MessageBox.h"
#include "UserSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSize>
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

// Lets the enum travel through a test data column. The macro specialises a Qt template, so it must
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Broken)

class TestUserSettings : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void brokenSettings_data();
    void brokenSettings();
    void settingsThatAreNotOursLeftAlone_data();
    void settingsThatAreNotOursLeftAlone();
    void readsAsSettings_data();
    void readsAsSettings();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_configBefore;
};

void TestUserSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_configBefore = qgetenv("XDG_CONFIG_HOME");
    // The config folder itself is not created here; each test that needs it makes it, or puts
    // something else in its place.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("config"))));
}

void TestUserSettings::cleanup()
{
    qputenv("XDG_CONFIG_HOME", m_configBefore);
    if (m_dir) {
        // Whatever a row took away, so that the folder can go.
        chmod(QFile::encodeName(m_dir->filePath(QStringLiteral("config/brelvik"))).constData(), 0700);
        // The folder's mode is restored first, because the file cannot be reached through a folder
        // without search permission. Where a path does not exist, chmod just fails and the result
        // is ignored.
        chmod(QFile::encodeName(m_dir->filePath(QStringLiteral("config/brelvik/brelvik.conf"))).constData(), 0600);
    }
    m_dir.reset();
}

void TestUserSettings::brokenSettings_data()
{
    QTest::addColumn<Broken>("broken");
    // opens says whether UserSettings::open gives settings at all, kept whether UserSettings::sync
    // then gets the values to disk. A row can open and still not keep.
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("kept");

    // Root reads and writes whatever the mode bits say.
    const bool root = geteuid() == 0;
    QTest::newRow("as it should be") << Broken::Nothing << true << true;
    QTest::newRow("a FIFO") << Broken::Fifo << false << false;
    QTest::newRow("a folder") << Broken::Folder << false << false;
    // No settings file exists here, which is no reason to refuse opening; only the later write
    // fails. The next row works the same way.
    QTest::newRow("its folder is a file") << Broken::FolderIsAFile << true << false;
    QTest::newRow("config folder cannot be written") << Broken::ConfigUnwritable << true << false;
    // The row's name and its expected result both follow the user running the test: for root the
    // write succeeds and no box is due.
    QTest::newRow(root ? "read-only file, written by root" : "read-only file") << Broken::ReadOnlyFile << true << root;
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
    const QByteArray before = "[history]\ngoalKg=60\n";
    switch (broken) {
    case Broken::Nothing:
        break;
    case Broken::Fifo:
        // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so
        // the file's type has to be known before it is opened.
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    case Broken::Folder:
        QVERIFY(QDir().mkpath(path));
        break;
    case Broken::FolderIsAFile:
        // The folder made above has to go before a file can take its name. The temporary QFile on
        // the next line creates an empty file and closes it at once.
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(QFile(folder).open(QIODevice::WriteOnly));
        break;
    case Broken::ConfigUnwritable:
        QVERIFY(QDir(config).removeRecursively());
        QVERIFY(QFile(config).open(QIODevice::WriteOnly));
        // A path below a regular file cannot be created by any user, so this row needs no
        // exception for root, unlike those that rely on mode bits.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config + QStringLiteral("/under-a-file")));
        QCOMPARE(UserSettings::filePath(), config + QStringLiteral("/under-a-file/brelvik/brelvik.conf"));
        break;
    case Broken::ReadOnlyFile:
    case Broken::UnreadableFile: {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before);
        file.close();
        // 0400 leaves the owner reading only, 0200 writing only. The mode is set last, since the
        // file has to be filled first.
        QCOMPARE(chmod(QFile::encodeName(path).constData(), broken == Broken::ReadOnlyFile ? 0400 : 0200), 0);
        break;
    }
    }
    // Asked for only now, because the ConfigUnwritable case moves XDG_CONFIG_HOME and with it the
    // settings path; path still names the old place.
    const QString where = UserSettings::filePath();

    MessageBox::Recorder boxes;
    QWidget window;
    const std::unique_ptr<QSettings> settings = UserSettings::open(&window, QString());
    QCOMPARE(bool(settings), opens);
    if (settings) {
        // The value differs from the 60 on disk, so sync has something to write and its result
        // shows whether that worked.
        settings->setValue(QStringLiteral("history/goalKg"), 61.5);
        QCOMPARE(UserSettings::sync(*settings, &window), kept);
        // Changed again: told no more in this window.
        settings->setValue(QStringLiteral("history/goalKg"), 62);
        QCOMPARE(UserSettings::sync(*settings, &window), kept);
    } else {
        // A second try for the same window is refused again, but the count below still allows only
        // one box.
        QVERIFY(!UserSettings::open(&window, QString()));
    }

    // One box is due when opening was refused or the write failed. A read-only file for an
    // ordinary user has opens true and kept false, so it gets one box with notKeptText.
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
        // If opening is refused, open itself tells the new window; if not, the failing sync does.
        // Either way the total goes from 1 to 2.
        if (const std::unique_ptr<QSettings> again = UserSettings::open(&another, QString())) {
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
        // 62 was the second value set, so finding it proves that the later sync reached the disk,
        // not just the first.
        QVERIFY2(file.readAll().contains("goalKg=62"), qPrintable(where));
    } else if (broken == Broken::ReadOnlyFile || broken == Broken::UnreadableFile) {
        // Only an ordinary user gets here, since root keeps its values in both rows. The mode is
        // loosened so that the bytes can be read and compared with those written at the start.
        chmod(QFile::encodeName(path).constData(), 0600);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
}

namespace {

// How the settings path relates to the log: a link to it, a link to a temporary file beside it, or
// a separate file holding the row's bytes.
enum class Lead { Symlink, HardLink, SymlinkToTemporary, Copy };

} // namespace

Q_DECLARE_METATYPE(Lead)

void TestUserSettings::settingsThatAreNotOursLeftAlone_data()
{
    QTest::addColumn<Lead>("lead");
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<bool>("ontoLog"); // refused as the log's, else as not settings

    const QByteArray log = ",1,2011_10_14,07:00,170,61,21.107\r\n,2,2011_10_15,07:05,170,60,20.761\r\n";
    QTest::newRow("symbolic link to the log") << Lead::Symlink << log << true;
    QTest::newRow("hard link to the log") << Lead::HardLink << log << true;
    // An empty log reads as empty settings: only its inode tells it.
    QTest::newRow("symbolic link to an empty log") << Lead::Symlink << QByteArray() << true;
    QTest::newRow("hard link to an empty log") << Lead::HardLink << QByteArray() << true;
    // The link's target does not exist, so neither inode nor content can give it away; only the
    // name it points to can.
    QTest::newRow("symbolic link to the log's temporary file") << Lead::SymlinkToTemporary << log << true;
    QTest::newRow("CSV lines of its own") << Lead::Copy << log << false;
    QTest::newRow("notes") << Lead::Copy << QByteArray("体重を毎朝はかる\nmemo: 60kg\n") << false;
    // The Copy rows are ordinary files apart from the log, so they must be refused for their
    // content, with the other message.
    QTest::newRow("CSV with a title line") << Lead::Copy << QByteArray("date,weight\n2011-10-14,61\n") << false;
}

void TestUserSettings::settingsThatAreNotOursLeftAlone()
{
    QFETCH(Lead, lead);
    QFETCH(QByteArray, log);
    QFETCH(bool, ontoLog);

    const QString logFolder = m_dir->filePath(QStringLiteral("log"));
    QVERIFY(QDir().mkpath(logFolder));
    const QString logPath = logFolder + QStringLiteral("/brelvik.csv");
    {
        // The inner scope closes the file, so that its bytes are on disk before anything links to
        // it or reads it.
        QFile file(logPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(log);
    }
    const QString where = UserSettings::filePath();
    QVERIFY(QDir().mkpath(QFileInfo(where).absolutePath()));
    const QByteArray whereName = QFile::encodeName(where);
    switch (lead) {
    case Lead::Symlink:
        QCOMPARE(symlink(QFile::encodeName(logPath).constData(), whereName.constData()), 0);
        break;
    case Lead::HardLink:
        QCOMPARE(link(QFile::encodeName(logPath).constData(), whereName.constData()), 0);
        break;
    case Lead::SymlinkToTemporary:
        QCOMPARE(symlink(QFile::encodeName(logFolder + QStringLiteral("/.brelvik.csv.brelvik-new-Ab12Cd")).constData(),
                         whereName.constData()),
                 0);
        break;
    case Lead::Copy: {
        QFile file(where);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(log);
        break;
    }
    }

    MessageBox::Recorder boxes;
    QWidget window;
    // As the history window's close keeps its size.
    if (const std::unique_ptr<QSettings> settings = UserSettings::open(&window, logPath)) {
        settings->setValue(QStringLiteral("history/windowSize"), QSize(800, 600));
        UserSettings::sync(*settings, &window);
        QFAIL("settings that are not ours were opened for writing");
    }
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown[0].text, ontoLog ? UserSettings::ontoLogText(where, logPath) : UserSettings::notSettingsText(where));
    QCOMPARE(boxes.shown[0].icon, MessageBox::Icon::Warning);
    // In the link rows the log is read by its own path, since a write through the link would have
    // changed it there; in the Copy rows the settings path holds the bytes to protect.
    QFile kept(lead == Lead::Copy ? where : logPath);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), log);
    // Writing through the dangling link would have created this file.
    QVERIFY(!QFileInfo::exists(logFolder + QStringLiteral("/.brelvik.csv.brelvik-new-Ab12Cd")));
}

void TestUserSettings::readsAsSettings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("settings");

    QTest::newRow("empty") << QByteArray() << true;
    // The doubled backslashes put the escapes into the bytes as text, a backslash and a 0, so this
    // row holds no real NUL byte.
    QTest::newRow("as Qt writes them")
        << QByteArray("[history]\ngoalKg=60.5\nrange=quarter\nsplitter=@ByteArray(\\0\\0\\0\\xff)\n"
                      "windowSize=@Size(800 600)\n")
        << true;
    QTest::newRow("CR LF, comments and blank lines") << QByteArray("; mine\r\n# too\r\n\r\n[history]\r\ngoalKg=60\r\n") << true;
    QTest::newRow("a log line") << QByteArray(",1,2011_10_14,07:00,170,61,21.107\r\n") << false;
    // One line that is no setting spoils the whole file, even after valid ones.
    QTest::newRow("settings, then a note") << QByteArray("[history]\ngoalKg=60\nbuy milk\n") << false;
    QTest::newRow("a value without a key") << QByteArray("=60\n") << false;
    // The length is given because QByteArray would otherwise stop at the NUL: 10 bytes for the
    // section line, 9 for goalKg=60, then the NUL and the line feed make 21. Cut at 19, the row
    // would read as valid settings.
    QTest::newRow("a NUL byte") << QByteArray("[history]\ngoalKg=60\0\n", 21) << false;
}

void TestUserSettings::readsAsSettings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, settings);
    QCOMPARE(UserSettings::readsAsSettings(bytes), settings);
}

QTEST_MAIN(TestUserSettings)
#include "tst_usersettings.moc"
