/*
 * Turns the first focus or hover on a widget into the call that starts the history's module
 * loading, then stops listening; the event itself still goes on.
 */
#include "HistoryWarmUp.h"

#include "ProgramModules.h"

#include <QEvent>
#include <QWidget>

HistoryWarmUp::HistoryWarmUp(QWidget* button)
    : QObject(button)
{
    button->installEventFilter(this);
}

bool HistoryWarmUp::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::Enter) {
        ProgramModules::prepareHistory();
        // Once is enough: the module stays loaded.
        watched->removeEventFilter(this);
    }
    return QObject::eventFilter(watched, event);
}
