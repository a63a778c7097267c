/*
 * Tests the command line at two levels. CommandLine's functions are called directly with argument
 * lists, where strict tells whether an unknown word is refused or passed over. The built program
 * is also started as a child process and judged by its exit status, its output and the files it
 * leaves. Tests with rows take them from the slot of the same name ending in _data. The child
 * processes start from the environment of withoutDisplay(), to which a test adds what it needs, so
 * the desktop the tests run on does not decide the outcome.
 */
#include "CommandLine.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

// --help and --version: what they print, and that the program answers them
// on a terminal without any display.
class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void startsWindowOtherwise_data();
    void startsWindowOtherwise();
    void answersWithoutDisplay_data();
    void answersWithoutDisplay();
    void refusesUnknownOption_data();
    void refusesUnknownOption();
    void fileSizeLimitEndsNothing();
    void importFile_data();
    void importFile();
    void remindAndRecord_data();
    void remindAndRecord();
    void remindWithoutLogCreatesNothing_data();
    void remindWithoutLogCreatesNothing();

private:
    // Kept out of the slots section, since Qt Test runs private slots as tests.
    static QProcessEnvironment withoutDisplay();
};

void TestCommandLine::answers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("strict");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("outStart");
    QTest::addColumn<QString>("errStart");
    const QString help = QStringLiteral("Usage: brelvik [options]\nKeeps a daily log");
    // The version is a macro joined to the literal at compile time, so this text follows the
    // build.
    const QString version = QStringLiteral("brelvik " BRELVIK_VERSION "\n");
    QTest::newRow("--help") << QStringList{"brelvik", "--help"} << false << 0 << help << QString();
    QTest::newRow("-h") << QStringList{"brelvik", "-h"} << false << 0 << help << QString();
    QTest::newRow("--version") << QStringList{"brelvik", "--version"} << false << 0 << version << QString();
    QTest::newRow("-v") << QStringList{"brelvik", "-v"} << false << 0 << version << QString();
    // Not strict, so -style and its value are passed over although they are not the program's own,
    // and --help behind them is still found.
    QTest::newRow("help among Qt's own options") << QStringList{"brelvik", "-style", "fusion", "--help"} << false << 0
                                                 << help << QString();
    // The expected text runs over the line break into the hint at --help; what follows it is left
    // open, as answers() compares only the start.
    QTest::newRow("unknown option") << QStringList{"brelvik", "--bogus"} << true << 1 << QString()
                                    << QStringLiteral("brelvik: Unknown option 'bogus'.\nTry 'brelvik --help'");
    QTest::newRow("stray argument") << QStringList{"brelvik", "brelvik.csv"} << true << 1 << QString()
                                    << QStringLiteral("brelvik: Unexpected argument 'brelvik.csv'.\n");
}

void TestCommandLine::answers()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, strict);
    QFETCH(int, exitCode);
    QFETCH(QString, outStart);
    QFETCH(QString, errStart);
    // An empty optional would mean that there is nothing to answer and the window should start, so
    // QVERIFY stops the row before answer is dereferenced.
    const std::optional<CommandLine::Answer> answer = CommandLine::answer(arguments, strict);
    QVERIFY(answer);
    QCOMPARE(answer->exitCode, exitCode);
    QVERIFY2(answer->out.startsWith(outStart), qPrintable(answer->out));
    // Reached by the two forms of help and the one among Qt's options; the version and error rows
    // skip it.
    if (!outStart.isEmpty() && outStart.startsWith(u"Usage"_qs)) {
        QVERIFY2(answer->out.contains(u"--import <file>"_qs), qPrintable(answer->out));
        QVERIFY2(answer->out.contains(u"  --remind  "_qs) && answer->out.contains(u"  --record  "_qs),
                 qPrintable(answer->out));
        QVERIFY2(answer->out.contains(u"brelvik-remind.timer"_qs), qPrintable(answer->out));
    }
    QVERIFY2(answer->err.startsWith(errStart), qPrintable(answer->err));
    // Every text starts with an empty string, so the startsWith() checks pass for a stream that
    // should be silent. These two comparisons catch output there: an error row with anything in
    // out fails here.
    QCOMPARE(answer->out.isEmpty(), outStart.isEmpty());
    QCOMPARE(answer->err.isEmpty(), errStart.isEmpty());
}

void TestCommandLine::startsWindowOtherwise_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("strict");
    QTest::newRow("no arguments") << QStringList{"brelvik"} << true;
    // Before Qt has taken its own options; -reverse must not read as -v.
    QTest::newRow("Qt's options, before Qt") << QStringList{"brelvik", "-reverse", "-stylesheet", "a.qss"} << false;
    // The same words are refused with exit code 1 in answers_data(), where strict is true. Before
    // Qt has taken its options, an unknown one may still be Qt's.
    QTest::newRow("unknown option, before Qt") << QStringList{"brelvik", "--bogus"} << false;
    QTest::newRow("a file to import") << QStringList{"brelvik", "--import", "weights.csv"} << true;
    // A desktop entry's "--import %f" started without a file.
    QTest::newRow("--import without a file") << QStringList{"brelvik", "--import"} << true;
}

void TestCommandLine::startsWindowOtherwise()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, strict);
    QVERIFY(!CommandLine::answer(arguments, strict));
}

QProcessEnvironment TestCommandLine::withoutDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes as well: with offscreen set there, a Qt program starts without a
    // display, and the test would not notice that it had needed one.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    return env;
}

void TestCommandLine::answersWithoutDisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("outStart");
    QTest::newRow("--help") << QStringLiteral("--help") << QStringLiteral("Usage: brelvik [options]\n");
    QTest::newRow("--version") << QStringLiteral("--version") << QStringLiteral("brelvik " BRELVIK_VERSION "\n");
}

void TestCommandLine::answersWithoutDisplay()
{
    QFETCH(QString, option);
    QFETCH(QString, outStart);
    QProcess program;
    program.setProcessEnvironment(withoutDisplay());
    program.start(QStringLiteral(BRELVIK_PROGRAM), {option});
    QVERIFY(program.waitForFinished(10000));
    const QByteArray err = program.readAllStandardError();
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 0, err.constData());
    QVERIFY(QString::fromLocal8Bit(program.readAllStandardOutput()).startsWith(outStart));
    // Even a mere warning on standard error fails the test, not just an error that changes the
    // exit code.
    QCOMPARE(err, QByteArray());
}

void TestCommandLine::refusesUnknownOption_data()
{
    QTest::addColumn<bool>("withServer");
    QTest::newRow("no promotion server") << false;
    QTest::newRow("a server that never answers") << true;
}

void TestCommandLine::refusesUnknownOption()
{
    QFETCH(bool, withServer);
    // Listens, but never answers: a fetch would hold the program for its
    // whole time limit, and its connection would wait here.
    QTcpServer stalling;
    // Port 0 lets the system pick a free port, which serverPort() tells below, so test runs side
    // by side do not collide.
    QVERIFY(stalling.listen(QHostAddress::LocalHost, 0));
    // Refused only once Qt has taken its own options, so a display is needed.
    QProcess program;
    QProcessEnvironment env = withoutDisplay();
    // The offscreen platform lets the program get through Qt's start without a screen, to the
    // point where the rest of its arguments is judged.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("BRELVIK_PROMO_SERVER"),
               withServer ? QStringLiteral("127.0.0.1:%1").arg(stalling.serverPort()) : QString());
    program.setProcessEnvironment(env);
    // Qt takes -reverse for itself, so --bogus is what remains to be refused.
    program.start(QStringLiteral(BRELVIK_PROGRAM), {QStringLiteral("-reverse"), QStringLiteral("--bogus")});
    // Well within the fetch's 10 s: the refusal does not wait for the network.
    QVERIFY(program.waitForFinished(5000));
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
    QVERIFY(program.readAllStandardError().contains("brelvik: Unknown option 'bogus'."));
    // Nothing was asked of the server: no connection waits to be taken.
    QVERIFY(!stalling.waitForNewConnection(0));
}

void TestCommandLine::fileSizeLimitEndsNothing()
{
    // The program's very first answer already goes past a file size limit of
    // nothing at all: the write fails, and the program still ends as it
    // should, not by the signal that would end it at a later Add just as well.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("version.txt"));
    QProcess program;
    program.setProcessEnvironment(withoutDisplay());
    program.setStandardOutputFile(out);
    // Runs in the child between fork and exec. The limit therefore holds for the program, which
    // keeps it through exec, and not for the test process.
    program.setChildProcessModifier([] {
        rlimit limit;
        if (getrlimit(RLIMIT_FSIZE, &limit) == 0) {
            // Only the soft limit is lowered; the hard one is passed back as it was read.
            limit.rlim_cur = 0;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
    });
    program.start(QStringLiteral(BRELVIK_PROGRAM), {QStringLiteral("--version")});
    QVERIFY(program.waitForFinished(10000));
    // Going past the limit raises SIGXFSZ, whose default action kills the process. QProcess would
    // then report CrashExit, so NormalExit shows that the signal did not end the program.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // Shows that the limit really took hold. Had the version been written, the checks above would
    // pass without having tested anything.
    QCOMPARE(QFileInfo(out).size(), 0);
}

void TestCommandLine::importFile_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    // A relative name is expected to be completed from the current folder, so the expected path is
    // built from the same folder that importFile() runs in.
    const QString here = QDir::currentPath();
    QTest::newRow("none") << QStringList{"brelvik"} << QString();
    QTest::newRow("relative: from the working folder")
        << QStringList{"brelvik", "--import", "sub/weights.csv"} << here + u"/sub/weights.csv"_qs;
    QTest::newRow("absolute") << QStringList{"brelvik", "--import", "/data/export.zip"} << u"/data/export.zip"_qs;
    QTest::newRow("with =") << QStringList{"brelvik", "--import=/data/export.xml"} << u"/data/export.xml"_qs;
    QTest::newRow("one dash, as Qt's own options") << QStringList{"brelvik", "-import", "/data/a.tsv"}
                                                   << u"/data/a.tsv"_qs;
    // This row and the next ask for an import without naming a file, and have to read the same as
    // no --import at all.
    QTest::newRow("bare, from a desktop entry without a file") << QStringList{"brelvik", "--import"} << QString();
    QTest::newRow("empty") << QStringList{"brelvik", "--import="} << QString();
}

void TestCommandLine::importFile()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    // QCOMPARE takes a null and an empty QString as equal, so the rows without a file do not fix
    // which of the two comes back.
    QCOMPARE(CommandLine::importFile(arguments), file);
}

void TestCommandLine::remindAndRecord_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("remind");
    QTest::addColumn<bool>("record");
    QTest::newRow("none") << QStringList{"brelvik"} << false << false;
    QTest::newRow("--remind") << QStringList{"brelvik", "--remind"} << true << false;
    QTest::newRow("-remind") << QStringList{"brelvik", "-remind"} << true << false;
    QTest::newRow("--record") << QStringList{"brelvik", "--record"} << false << true;
    // A -- ends the options, so the word behind it is a plain argument, although it is spelled
    // like one.
    QTest::newRow("after --") << QStringList{"brelvik", "--", "--remind"} << false << false;
}

void TestCommandLine::remindAndRecord()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, remind);
    QFETCH(bool, record);
    // Both functions are asked in each row, which also shows that neither option is mistaken for
    // the other.
    QCOMPARE(CommandLine::remind(arguments), remind);
    QCOMPARE(CommandLine::record(arguments), record);
}

void TestCommandLine::remindWithoutLogCreatesNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("errStart");
    // Having no log is not an error for a service started by a timer: a line tells why there is no
    // reminder, and the exit code stays 0. The stray word in the next row is a mistake in the call
    // and gives 1.
    QTest::newRow("--remind") << QStringList{"--remind"} << 0 << QByteArray("brelvik --remind: no reminder: ");
    QTest::newRow("--remind with a stray word") << QStringList{"--remind", "now"} << 1
                                                << QByteArray("brelvik: Unexpected argument 'now'.");
}

void TestCommandLine::remindWithoutLogCreatesNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, errStart);
    // No display, no session bus and no log: a line and an end, at once.
    QTemporaryDir folder;
    QProcessEnvironment env = withoutDisplay();
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    // Names a folder that does not exist yet, inside the temporary one. If the program created it,
    // the listing at the end would show it.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    QProcess program;
    program.setProcessEnvironment(env);
    // The program also works in the temporary folder, so a log or other file made under a relative
    // name lands where the test looks.
    program.setWorkingDirectory(folder.path());
    program.start(QStringLiteral(BRELVIK_PROGRAM), arguments);
    QVERIFY(program.waitForFinished(10000));
    const QByteArray err = program.readAllStandardError();
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    QVERIFY2(err.startsWith(errStart), err.constData());
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
    // Hidden entries are listed too, so a dot file or a lock file left behind fails the test. Just
    // . and .. are left out, as every folder has them.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// Builds a QCoreApplication instead of a GUI one, so the test itself needs no display either; what
// needs a platform runs in the child process.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
