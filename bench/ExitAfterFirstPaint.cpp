#include "ExitAfterFirstPaint.h"

#include "FirstPaintSteps.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <ctime>

ExitAfterFirstPaint::ExitAfterFirstPaint(QObject* window)
    : QObject(window)
{
    window->installEventFilter(this);
}

bool ExitAfterFirstPaint::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        FirstPaintSteps::reached("paint event");
        // Queued: the paint this event starts, and the flush to the screen
        // that follows it, are part of the start-up being measured.
        QTimer::singleShot(0, this, [] {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("%lld", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            FirstPaintSteps::print();
            std::printf("\n");
            FirstPaintSteps::printMaps();
            std::fflush(stdout);
            // Every event loop, a modal window's too.
            QCoreApplication::exit(0);
        });
    }
    return QObject::eventFilter(watched, event);
}
