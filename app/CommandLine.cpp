/*
 * Turns the argument list into decisions: whether to answer on the terminal and stop, which file
 * to import, and whether to run the reminder or start in the weight field. Each of these questions
 * builds its own Options, whose constructor registers the options and parses the list, so no parse
 * result is kept between calls and they can be asked in any order. The answer carries its text and
 * exit code to print(), which writes them out.
 */
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>

namespace {

const QString kProgram = QStringLiteral("brelvik");
const QString kImport = QStringLiteral("import");
const QString kRemind = QStringLiteral("remind");
const QString kRecord = QStringLiteral("record");

// The options the program takes, apart from Qt's own, read from a command line.
struct Options {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Show the version and exit.")};
    QCommandLineOption import{kImport,
                              QStringLiteral("Open the history window with a preview of the records in <file>: "
                                             "a CSV or TSV table, Apple Health's export.xml or export.zip, or "
                                             "another brelvik log. Nothing is written until you choose to."),
                              QStringLiteral("file")};
    QCommandLineOption remind{kRemind,
                              QStringLiteral("Show the daily reminder, a desktop notification, if today has no "
                                             "record in the log; no window. It stays until today is recorded, "
                                             "it is dismissed or the day ends. The timer that the window menu's "
                                             "daily reminder item sets up runs it.")};
    QCommandLineOption record{kRecord, QStringLiteral("Open the window with the focus in the weight field, as "
                                                      "the reminder's action does.")};
    QCommandLineParser parser;
    // False after an unknown option or a missing value. The options that were recognised can still
    // be queried then.
    bool parsed = false;

    explicit Options(const QStringList& arguments);
};

// A bare --import at the end, from a desktop entry started without a file, is left out.
QStringList withoutBareImport(QStringList arguments)
{
    // The size check protects the program's name: a list holding only that gives an empty string
    // here, which matches neither spelling below.
    const QString last = arguments.size() > 1 ? arguments.last() : QString();
    // Left in, an --import without its value would fail the whole parse. The single-dash spelling
    // counts too, because the parser reads -import as the long option.
    if (last == QStringLiteral("--") + kImport || last == u'-' + kImport)
        arguments.removeLast();
    return arguments;
}

Options::Options(const QStringList& arguments)
{
    // Qt's own options are single-dash words (-reverse, -stylesheet): never
    // read them as bundles of one-letter options such as -v or -h.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral("Keeps a daily log of your body weight and BMI."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(import);
    parser.addOption(remind);
    parser.addOption(record);
    // Parsing comes last: the word mode and all five options must be set before it.
    parsed = parser.parse(withoutBareImport(arguments));
}

// The parser's own usage line names the program by the path it was started
// from, which the launcher makes long; the command's name is what to type.
QString helpText(const QCommandLineParser& parser)
{
    QString text = parser.helpText();
    // Replaces up to the first line break but not the break itself, so the option list still
    // starts on its own line.
    text.replace(0, text.indexOf(u'\n'), QStringLiteral("Usage: %1 [options]").arg(kProgram));
    text += QStringLiteral(
        "\n"
        "Environment:\n"
        "  BRELVIK_PROMO_SERVER  Promotion server, host or host:port. Empty or unset:\n"
        "                        no promotion server is contacted.\n"
        "\n"
        "Files:\n"
        "  brelvik.csv           The weight log, in the folder the program starts in.\n"
        "                        The brelvik command starts it in\n"
        "                        ${XDG_DATA_HOME:-~/.local/share}/brelvik/.\n"
        "  ~/.config/systemd/user/brelvik-remind.timer, brelvik-remind.service\n"
        "                        The daily reminder's systemd user units, written\n"
        "                        when it is turned on and removed when it is turned\n"
        "                        off (${XDG_CONFIG_HOME:-~/.config}/systemd/user/).\n"
        "\n"
        "See brelvik(1) for how to back the log up.\n");
    return text;
}

} // namespace

std::optional<CommandLine::Answer> CommandLine::answer(const QStringList& arguments, bool strict)
{
    Options options(arguments);
    const QCommandLineParser& parser = options.parser;
    // Checked without looking at parsed, so --help beside an unknown option still gives the help
    // text. Help also wins over --version when both are given.
    if (parser.isSet(options.help))
        return Answer{0, helpText(parser), {}};
    if (parser.isSet(options.version))
        return Answer{0, QStringLiteral("%1 %2\n").arg(kProgram, QStringLiteral(BRELVIK_VERSION)), {}};
    if (!strict)
        return std::nullopt;

    QString problem;
    // The parser accepts stray words without an error, so they need their own check: "brelvik foo"
    // parses, then ends with "Unexpected argument 'foo'." and exit code 1. Only the first stray
    // word is named.
    if (!options.parsed)
        problem = parser.errorText();
    else if (!parser.positionalArguments().isEmpty())
        problem = QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst());
    if (problem.isEmpty())
        return std::nullopt;
    // Both values go into one arg() call, so a %1 typed by the user inside the problem text is not
    // substituted.
    return Answer{1, {}, QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(kProgram, problem)};
}

QString CommandLine::importFile(const QStringList& arguments)
{
    const Options options(arguments);
    if (!options.parsed)
        return QString();
    // When --import is repeated, the last file counts.
    const QString file = options.parser.value(options.import);
    // Resolved at the moment of the call, so a change of working folder before it would change
    // which file a relative path means.
    return file.isEmpty() ? QString() : QFileInfo(file).absoluteFilePath();
}

bool CommandLine::remind(const QStringList& arguments)
{
    // A line that fails to parse is no reminder run, even with --remind in it.
    const Options options(arguments);
    return options.parsed && options.parser.isSet(options.remind);
}

bool CommandLine::record(const QStringList& arguments)
{
    const Options options(arguments);
    return options.parsed && options.parser.isSet(options.record);
}

QStringList CommandLine::arguments(int argc, char** argv)
{
    // Needs no application object. The program's name stays first because the parser skips the
    // first entry.
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

int CommandLine::print(const Answer& answer)
{
    // An unused side is an empty string and prints nothing, so both streams can be written without
    // a check.
    std::fputs(answer.out.toLocal8Bit().constData(), stdout);
    std::fputs(answer.err.toLocal8Bit().constData(), stderr);
    return answer.exitCode;
}
