#pragma once

#include <QObject>


// Ends the event loop once the window has been painted for the first time
// (given the application, the first window of all to be painted),
// and tells the launcher when that was: the monotonic clock in nanoseconds,
// one line on standard output, followed by the steps before it
// (FirstPaintSteps). A start-up program that quits by itself can
// be launched over and over by the start-up benchmark.
class ExitAfterFirstPaint : public QObject
{
    Q_OBJECT
public:
    explicit ExitAfterFirstPaint(QObject* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_painted = false;
};
