#include "CbrelvikApp.h"

#include "CbrelvikDlg.h"
#include "CommandLine.h"
#include "DialogFont.h"
#include "ProgramIcon.h"
#include "QtTranslations.h"
#include "RunningProgram.h"
#include "StartupSteps.h"
#include "StylePixmaps.h"

#include <QFileInfo>

CbrelvikApp::CbrelvikApp(int& argc, char** argv)
    : QApplication(argc, argv)
{
    StartupSteps::mark("application");
    // Message boxes take the program file's name, without extension, as caption.
    setApplicationName(QFileInfo(applicationFilePath()).completeBaseName());
    setApplicationVersion(QStringLiteral(BRELVIK_VERSION));
    setDesktopFileName(QStringLiteral("brelvik"));
    setWindowIcon(ProgramIcon::icon());
    StylePixmaps::prime();
    StartupSteps::mark("icon");
    // Message boxes and the save dialog speak Japanese too: give them the same font.
    setFont(DialogFont::get());
    StartupSteps::mark("font");
}

bool CbrelvikApp::InitInstance()
{
    // Here rather than at construction: the terminal's answers to the command
    // line stay in English, as the help text is.
    InstallQtTranslations(*this);
    CbrelvikDlg dlg;
    dlg.SetImportFile(CommandLine::importFile(arguments()));
    dlg.SetStartInWeightField(CommandLine::record(arguments()));
    // Found on the session bus by the reminder's 「記録する」.
    RunningProgram::offerOncePainted(dlg, [&dlg] { dlg.ComeForwardToRecord(); });
    dlg.DoModal();
    return false;
}
