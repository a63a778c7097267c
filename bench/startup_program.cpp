// The program's own start-up, as CbrelvikApp::InitInstance runs it: the start-up
// sequence (both promotion pages fetched, the log read), then the dialog shown.
// Usage: startup_program [host:port]  (the promotion server; the build's by default)
// Ends with status 3 when the start-up sequence would have shown a message box
// or a page came back empty: the figures would not be those of a sound start-up.
#include "CbrelvikApp.h"
#include "CbrelvikDlg.h"
#include "ExitAfterFirstPaint.h"
#include "MessageBox.h"
#include "PromoState.h"

#include <cstdio>

int main(int argc, char** argv)
{
    CbrelvikApp app(argc, argv);
    if (argc > 1) {
        const QString server = QString::fromLocal8Bit(argv[1]);
        g_strPrPageUrl = QStringLiteral("http://%1/pr/brelvik/pr.html").arg(server);
        g_strLinkPageUrl = QStringLiteral("http://%1/pr/brelvik/url.html").arg(server);
    }
    MessageBox::Recorder boxes;
    CbrelvikDlg dlg;
    dlg.Prepare();
    if (!boxes.shown.isEmpty()) {
        for (const MessageBox::Shown& box : std::as_const(boxes.shown))
            std::fprintf(stderr, "startup_program: %s\n", qPrintable(box.text));
        return 3;
    }
    if (g_strPrText.isEmpty() || g_strLinkUrl.isEmpty()) {
        std::fprintf(stderr, "startup_program: a promotion page came back empty\n");
        return 3;
    }
    new ExitAfterFirstPaint(&dlg);
    dlg.show();
    return app.exec();
}
