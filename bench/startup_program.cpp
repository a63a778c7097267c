// The program's own start-up, as main() and CbrelvikApp::InitInstance run it:
// the pages fetched ahead, the start-up sequence (both promotion pages taken,
// the log read), then the dialog shown.
// Usage: startup_program [host:port]  (the promotion server, empty for none;
// else as the program finds it)
// Ends with status 3 when the start-up sequence would have shown a message box
// or a page came back empty: the figures would not be those of a sound start-up.
#include "CbrelvikApp.h"
#include "CbrelvikDlg.h"
#include "ExitAfterFirstPaint.h"
#include "MessageBox.h"
#include "PageSource.h"
#include "ProgramSteps.h"
#include "PrefetchedPages.h"
#include "ProgramModules.h"
#include "PromoServer.h"
#include "PromoState.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    FirstPaintSteps::reached("main");
    const ProgramSteps steps;
    if (argc > 1)
        setenv(PromoServer::EnvironmentVariable, argv[1], 1);
    if (PromoServer::configured()) {
        QString why;
        PageSource::use(ProgramModules::pageFetcher(why), why);
        PrefetchedPages::start();
        FirstPaintSteps::reached("page fetch started");
    }
    CbrelvikApp app(argc, argv);
    MessageBox::Recorder boxes;
    CbrelvikDlg dlg;
    FirstPaintSteps::reached("controls");
    dlg.Prepare();
    FirstPaintSteps::reached("prepared");
    if (!boxes.shown.isEmpty()) {
        for (const MessageBox::Shown& box : std::as_const(boxes.shown))
            std::fprintf(stderr, "startup_program: %s\n", qPrintable(box.text));
        return 3;
    }
    if (PromoServer::configured() && (g_strPrText.isEmpty() || g_strLinkUrl.isEmpty())) {
        std::fprintf(stderr, "startup_program: a promotion page came back empty\n");
        return 3;
    }
    new ExitAfterFirstPaint(&dlg);
    dlg.show();
    FirstPaintSteps::reached("shown");
    return app.exec();
}
