// The second floor of the start-up benchmark: the main dialog with all its
// controls and texts, but without its start-up sequence (no fetch, no log).
#include "CbrelvikApp.h"
#include "CbrelvikDlg.h"
#include "ExitAfterFirstPaint.h"
#include "ProgramSteps.h"

int main(int argc, char** argv)
{
    FirstPaintSteps::reached("main");
    const ProgramSteps steps;
    CbrelvikApp app(argc, argv);
    CbrelvikDlg dlg;
    new ExitAfterFirstPaint(&dlg);
    FirstPaintSteps::reached("controls");
    dlg.show();
    FirstPaintSteps::reached("shown");
    return app.exec();
}
