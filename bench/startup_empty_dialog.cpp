// The first floor of the start-up benchmark: an empty Qt dialog.
#include "ExitAfterFirstPaint.h"
#include "FirstPaintSteps.h"

#include <QApplication>
#include <QDialog>

int main(int argc, char** argv)
{
    FirstPaintSteps::reached("main");
    QApplication app(argc, argv);
    FirstPaintSteps::reached("application");
    QDialog dialog;
    new ExitAfterFirstPaint(&dialog);
    FirstPaintSteps::reached("controls");
    dialog.show();
    FirstPaintSteps::reached("shown");
    return app.exec();
}
