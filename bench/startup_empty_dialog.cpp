// The first floor of the start-up benchmark: an empty Qt dialog.
#include "ExitAfterFirstPaint.h"

#include <QApplication>
#include <QDialog>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    new ExitAfterFirstPaint(&dialog);
    dialog.show();
    return app.exec();
}
