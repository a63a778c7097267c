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
    virtual void open(const QString& logPath, QWidget* owner) = 0;
    // The same, with the preview of the records of importPath over the window
    // as it opens (brelvik --import FILE): a file that cannot be read is told
    // there, and the window stays.
    virtual void openWithImport(const QString& logPath, const QString& importPath, QWidget* owner) = 0;
};

// A module built before an interface change is not loaded: its version counts up.
#define BRELVIK_HISTORY_MODULE_IID "org.example.brelvik.HistoryModule/2"
Q_DECLARE_INTERFACE(HistoryModule, BRELVIK_HISTORY_MODULE_IID)
