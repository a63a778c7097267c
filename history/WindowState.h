#pragma once

#include <QString>

class QDialog;
class QString;
class QSplitter;

// How the user left the history window: its size and where the bar between
// chart and table was. Kept in the user's settings each time the window is
// closed, and put back when it opens again. (The chart keeps the range it
// shows itself, the goal box its goal.)
class WindowState
{
public:
    // Gives window and splitter what was kept, and keeps them again when the
    // window is closed; under name, for a window other than the history's
    // (the import's preview), which may have no splitter. Never over the log
    // at logPath, which the settings may lead to.
    static void follow(QDialog* window, QSplitter* splitter, const QString& logPath,
                       const QString& name = QStringLiteral("history"));
};
