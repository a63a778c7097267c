// The history window by itself, as the 修正 button opens it: its module
// loaded, the log read whole, the chart and the table shown.
// Usage: startup_history [log]  (else brelvik.csv in the working folder)
#include "CbrelvikApp.h"
#include "ExitAfterFirstPaint.h"
#include "HistoryModule.h"
#include "ProgramModules.h"

#include <QFileInfo>

int main(int argc, char** argv)
{
    const QString log = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("brelvik.csv");
    CbrelvikApp app(argc, argv);
    new ExitAfterFirstPaint(&app);
    ProgramModules::history().open(QFileInfo(log).absoluteFilePath(), 0, nullptr);
    return 0;
}
