#include "CbrelvikApp.h"

#include "CbrelvikDlg.h"
#include "CommandLine.h"
#include "DialogFont.h"
#include "QtTranslations.h"
#include "RunningProgram.h"

#include <QFileInfo>
#include <QIcon>

CbrelvikApp::CbrelvikApp(int& argc, char** argv)
    : QApplication(argc, argv)
{
    // Message boxes take the program file's name, without extension, as caption.
    setApplicationName(QFileInfo(applicationFilePath()).completeBaseName());
    setApplicationVersion(QStringLiteral(BRELVIK_VERSION));
    setDesktopFileName(QStringLiteral("brelvik"));
    setWindowIcon(QIcon(QStringLiteral(":/brelvik/brelvik.png")));
    // Message boxes and the save dialog speak Japanese too: give them the same font.
    setFont(DialogFont::get());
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
