#include "CbrelvikApp.h"
#include "CommandLine.h"
#include "FileSizeSignal.h"
#include "PrefetchedPages.h"

int main(int argc, char** argv)
{
    IgnoreFileSizeSignal();

    // --help and --version answer before the application object connects to a display.
    if (const auto answer = CommandLine::answer(CommandLine::arguments(argc, argv), false))
        return CommandLine::print(*answer);
    // The promotion pages are on their way while Qt starts and the dialog is
    // made; the start-up sequence takes them in its own order.
    PrefetchedPages::start();
    CbrelvikApp app(argc, argv);
    if (const auto refusal = CommandLine::answer(app.arguments(), true))
        return CommandLine::print(*refusal);
    app.InitInstance();
    return 0;
}
