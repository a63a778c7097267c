#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the program answers on the terminal: --help and --version. Both are
// read before any window exists, so they work without a display.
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
    // Prints the answer and returns its exit code.
    static int print(const Answer& answer);
};
