#pragma once

#include <QApplication>

// The application object: prepares the platform, runs the main dialog until
// the user closes it, and then lets the process end.
class CbrelvikApp : public QApplication
{
    Q_OBJECT
public:
    CbrelvikApp(int& argc, char** argv);

    // Returns false: there is nothing more to run once the dialog has closed.
    bool InitInstance();
};
