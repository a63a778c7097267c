#pragma once

#include <QtPlugin>

class QString;
class QWidget;

// What the main dialog asks of the history window behind 修正. The window,
// its chart and the libraries they need (QCustomPlot, Qt Print Support) are a
// module of their own, loaded when 修正 is first pressed, so that a start that
// only adds today's weight never maps them.
class HistoryModule
{
public:
    virtual ~HistoryModule() = default;

    // Shows every record of the log at logPath modally over owner, and returns
    // when the window is closed. Throws FileError when the log cannot be read.
    // mainDialogHeight is the height in the main dialog (cm, 0 for none), for
    // the records added in the window; the module reads none of the program's
    // state itself.
    virtual void open(const QString& logPath, float mainDialogHeight, QWidget* owner) = 0;
    // The same, with the preview of the records of importPath over the window
    // as it opens (brelvik --import FILE): a file that cannot be read is told
    // there, and the window stays.
    virtual void openWithImport(const QString& logPath, const QString& importPath, float mainDialogHeight,
                                QWidget* owner) = 0;
};

// The interface's version, for a module built before it changed (a module of
// another build is refused anyway, by the build id its file carries).
#define BRELVIK_HISTORY_MODULE_IID "org.example.brelvik.HistoryModule/3"
Q_DECLARE_INTERFACE(HistoryModule, BRELVIK_HISTORY_MODULE_IID)
