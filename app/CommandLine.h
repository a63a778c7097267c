#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the program answers on the terminal: --help and --version, read
// before any window exists, so they work without a display; the file of
// --import FILE, whose records the program opens to take in; and --remind,
// the daily reminder that needs no display either.
class CommandLine
{
public:
    struct Answer
    {
        int exitCode = 0;
        QString out; // for standard output
        QString err; // for standard error
    };

    // The answer for these arguments (the program's name first), or nothing
    // when the program is to open its window. Qt takes options of its own
    // (-platform, -style, ...) only once the application object exists, so
    // before that, unknown options are left alone; with strict set, on the
    // arguments Qt has left over, they are refused.
    static std::optional<Answer> answer(const QStringList& arguments, bool strict);
    static QStringList arguments(int argc, char** argv);
    // The file of --import FILE as an absolute path (from the working folder),
    // empty for none. A bare --import at the end is none too: that is what a
    // desktop entry's "--import %f" becomes when it is started without a file.
    static QString importFile(const QStringList& arguments);
    // --remind: the daily reminder's run, which opens no window.
    static bool remind(const QStringList& arguments);
    // --record: the window opens with the focus in the weight field, as the
    // reminder's 「記録する」 starts it.
    static bool record(const QStringList& arguments);
    // Prints the answer and returns its exit code.
    static int print(const Answer& answer);
};
