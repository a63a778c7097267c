#include "FileError.h"
#include "ProgramModules.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

// A module that cannot be found: the history says which file it looked for,
// the page fetch why it has none. (The program's own loading of both is seen
// in the real-window test, which reads what the program has mapped.)
class TestProgramModules : public QObject
{
    Q_OBJECT
private slots:
    void foldersAreTheProgramsOwn();
    void missingHistoryNamesTheModule();
    void missingPageFetchSaysWhy();
};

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
        QVERIFY2(e.cause().startsWith(QStringLiteral("記録の一覧を開く部品を読み込めません。（")), qPrintable(e.cause()));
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

QTEST_GUILESS_MAIN(TestProgramModules)
#include "tst_programmodules.moc"
