// The history window by itself, over brelvik.csv in the working folder, as
// the 修正 button opens it: the log read whole, the table shown.
#include "CbrelvikApp.h"
#include "ExitAfterFirstPaint.h"
#include "HistoryWindow.h"

#include <QFileInfo>

int main(int argc, char** argv)
{
    CbrelvikApp app(argc, argv);
    HistoryWindow window(QFileInfo(QStringLiteral("brelvik.csv")).absoluteFilePath());
    new ExitAfterFirstPaint(&window);
    window.show();
    return app.exec();
}
