#include "CbrelvikApp.h"
#include "CommandLine.h"
#include "FileSizeSignal.h"
#include "PageSource.h"
#include "PrefetchedPages.h"
#include "ProgramModules.h"
#include "PromoServer.h"
#include "RemindCommand.h"

int main(int argc, char** argv)
{
    IgnoreFileSizeSignal();

    // --help and --version answer before the application object connects to a display.
    const QStringList arguments = CommandLine::arguments(argc, argv);
    if (const auto answer = CommandLine::answer(arguments, false))
        return CommandLine::print(*answer);
    // The reminder needs no display at all, and reads the log before it makes
    // even a core application object: a day already recorded costs no more.
    if (CommandLine::remind(arguments)) {
        if (const auto refusal = CommandLine::answer(arguments, true))
            return CommandLine::print(*refusal);
        return RemindCommand::run(argc, argv);
    }
    CbrelvikApp app(argc, argv);
    // The whole command line is read before the network is asked anything:
    // a refused one ends here, at once.
    if (const auto refusal = CommandLine::answer(app.arguments(), true))
        return CommandLine::print(*refusal);
    // The promotion pages are on their way while the dialog is made; the
    // start-up sequence takes them in its own order. The page fetch is loaded
    // only for a configured server, and before the fetch threads start.
    if (PromoServer::configured()) {
        QString why;
        PageSource::use(ProgramModules::pageFetcher(why), why);
        PrefetchedPages::start();
    }
    app.InitInstance();
    return 0;
}
