#include "CbrelvikApp.h"

#include "CbrelvikDlg.h"
#include "PageFetcher.h"
#include "TemplateDialog.h"

#include <QFileInfo>
#include <QIcon>

namespace {

// libcurl is set up once for the process, before Qt starts any thread.
int& beforeQt(int& argc)
{
    PageFetcher::initHttpClient();
    return argc;
}

} // namespace

CbrelvikApp::CbrelvikApp(int& argc, char** argv)
    : QApplication(beforeQt(argc), argv)
{
    // Message boxes take the program file's name, without extension, as caption.
    setApplicationName(QFileInfo(applicationFilePath()).completeBaseName());
    setApplicationVersion(QStringLiteral("1.0"));
    setDesktopFileName(QStringLiteral("brelvik"));
    setWindowIcon(QIcon(QStringLiteral(":/brelvik/brelvik.png")));
    // Message boxes and the save dialog speak Japanese too: give them the same font.
    setFont(TemplateDialog::dialogFont());
}

bool CbrelvikApp::InitInstance()
{
    CbrelvikDlg dlg;
    dlg.DoModal();
    return false;
}
