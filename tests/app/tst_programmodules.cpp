#include "FileError.h"
#include "ProgramModules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// A module that cannot be found: the history says which file it looked for,
// the page fetch why it has none. A module of another build is refused, and
// with no folder of the program's own no module is looked for at all. (The
// program's own loading of both is seen in the real-window test, which reads
// what the program has mapped.)
class TestProgramModules : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void foldersAreTheProgramsOwn();
    void missingHistoryNamesTheModule();
    void missingPageFetchSaysWhy();
    void refusal_data();
    void refusal();
    void historyRefusedSaysWhy_data();
    void historyRefusedSaysWhy();

private:
    std::optional<QTemporaryDir> m_dir;
    QString m_workingFolder;
};

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// This build's module file, its build id turned into another build's: the
// same file as a module left behind by an older build.
QByteArray otherBuildsCopy(const QString& file)
{
    QByteArray bytes = readAll(QStringLiteral(BRELVIK_BUILT_MODULES "/") + file);
    const QByteArray ours = ProgramModules::buildId().toLatin1();
    QByteArray theirs = ours;
    std::reverse(theirs.begin(), theirs.end());
    if (theirs == ours)
        theirs.fill('0');
    if (ours.isEmpty() || !bytes.contains(ours))
        return QByteArray();
    return bytes.replace(ours, theirs);
}

// Whether the process has mapped path: a module refused has run nothing.
bool mapped(const QString& path)
{
    return readAll(QStringLiteral("/proc/self/maps")).contains(QFile::encodeName(path));
}

} // namespace

void TestProgramModules::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    m_workingFolder = QDir::currentPath();
}

void TestProgramModules::cleanup()
{
    QDir::setCurrent(m_workingFolder);
    m_dir.reset();
}

void TestProgramModules::foldersAreTheProgramsOwn()
{
    const QStringList folders = ProgramModules::folders();
    QCOMPARE(folders.size(), 2);
    QCOMPARE(folders[0], QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("modules")));
    QVERIFY2(folders[1].endsWith(QStringLiteral("/brelvik")), qPrintable(folders[1]));
}

void TestProgramModules::missingHistoryNamesTheModule()
{
    try {
        ProgramModules::history();
        QFAIL("no module here, yet the history was found");
    } catch (const FileError& e) {
        QVERIFY2(e.file().endsWith(u'/' + ProgramModules::kHistoryFile), qPrintable(e.file()));
        QVERIFY2(e.cause().startsWith(QStringLiteral("「記録とグラフ」のモジュールを読み込めません（")), qPrintable(e.cause()));
    }
    // Tried again on the next press, not remembered as missing.
    QVERIFY_THROWS_EXCEPTION(FileError, ProgramModules::history());
}

void TestProgramModules::missingPageFetchSaysWhy()
{
    QString why;
    QCOMPARE(ProgramModules::pageFetcher(why), nullptr);
    QVERIFY2(why.contains(ProgramModules::kPageFetchFile), qPrintable(why));
}

void TestProgramModules::refusal_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes"); // what lies at the module's place; null: the build's own
    QTest::addColumn<QString>("refusal");

    const QString history = ProgramModules::kHistoryFile;
    const QString fetch = ProgramModules::kPageFetchFile;
    QTest::newRow("this build's history") << history << QByteArray() << QString();
    QTest::newRow("this build's page fetch") << fetch << QByteArray() << QString();
    QTest::newRow("another build's history") << history << otherBuildsCopy(history) << ProgramModules::kOtherBuild;
    QTest::newRow("another build's page fetch") << fetch << otherBuildsCopy(fetch) << ProgramModules::kOtherBuild;
    QTest::newRow("no module of this program")
        << history << QByteArray("\x7f" "ELF, or what is left of it") << ProgramModules::kOtherBuild;
}

// Told from the file alone, before anything of it is loaded.
void TestProgramModules::refusal()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, refusal);
    QString path = QStringLiteral(BRELVIK_BUILT_MODULES "/") + file;
    if (!bytes.isNull()) {
        QVERIFY2(!bytes.isEmpty(), "no build id found in the module");
        path = m_dir->filePath(file);
        QVERIFY(write(path, bytes));
    }
    QCOMPARE(ProgramModules::refusal(path), refusal);
    QVERIFY(!mapped(path));
}

void TestProgramModules::historyRefusedSaysWhy_data()
{
    QTest::addColumn<bool>("folderKnown");
    QTest::addColumn<QString>("why");

    QTest::newRow("a module of another build") << true << ProgramModules::kOtherBuild;
    // The working folder (the log's, often) holds a module where the build
    // tree would: it is not tried.
    QTest::newRow("no program folder") << false << ProgramModules::kNoProgramFolder;
}

// The box over the main dialog names the file and why, and the module is not
// loaded, at this press or the next.
void TestProgramModules::historyRefusedSaysWhy()
{
    QFETCH(bool, folderKnown);
    QFETCH(QString, why);
    const QByteArray stale = otherBuildsCopy(ProgramModules::kHistoryFile);
    QVERIFY(!stale.isEmpty());
    const QString placed = m_dir->filePath(QStringLiteral("modules/") + ProgramModules::kHistoryFile);
    QVERIFY(write(placed, stale));
    QVERIFY(QDir::setCurrent(m_dir->path()));
    const ProgramModules::ProgramFolder folder(folderKnown ? m_dir->path() : QString());
    if (!folderKnown)
        QVERIFY(ProgramModules::folders().isEmpty());
    for (int press = 0; press < 2; ++press) {
        ProgramModules::prepareHistory();
        try {
            ProgramModules::history();
            QFAIL("the history was loaded");
        } catch (const FileError& e) {
            QCOMPARE(e.file(), folderKnown ? placed : ProgramModules::kHistoryFile);
            QCOMPARE(e.cause(), ProgramModules::kHistoryNotLoaded.arg(why));
        }
        QVERIFY(!mapped(placed));
    }
    if (!folderKnown) {
        QString whyNoFetch;
        QCOMPARE(ProgramModules::pageFetcher(whyNoFetch), nullptr);
        QCOMPARE(whyNoFetch, ProgramModules::kPageFetchNotLoaded.arg(ProgramModules::kPageFetchFile, why));
    }
}

QTEST_GUILESS_MAIN(TestProgramModules)
#include "tst_programmodules.moc"
