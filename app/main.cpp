#include "CbrelvikApp.h"
#include "CommandLine.h"

int main(int argc, char** argv)
{
    // --help and --version answer before the application object connects to a display.
    if (const auto answer = CommandLine::answer(CommandLine::arguments(argc, argv), false))
        return CommandLine::print(*answer);
    CbrelvikApp app(argc, argv);
    if (const auto refusal = CommandLine::answer(app.arguments(), true))
        return CommandLine::print(*refusal);
    app.InitInstance();
    return 0;
}
