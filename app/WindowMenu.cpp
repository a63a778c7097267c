/*
 * Builds a menu whose items carry a command number as their data; triggering one emits it through
 * command(), and item() searches by it.
 */
#include "WindowMenu.h"

WindowMenu::WindowMenu(QWidget* parent)
    : QMenu(parent)
{
    appendItem(SC_MINIMIZE, QStringLiteral("最小化(&N)"));
    appendItem(SC_CLOSE, QStringLiteral("閉じる(&C)\tAlt+F4"));
}

void WindowMenu::appendSeparator()
{
    addSeparator();
}

QAction* WindowMenu::appendItem(unsigned id, const QString& text)
{
    QAction* action = addAction(text);
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { emit command(id); });
    return action;
}

QAction* WindowMenu::item(unsigned id) const
{
    for (QAction* action : actions()) {
        // A separator's empty data would read as 0 and match id 0.
        if (!action->isSeparator() && action->data().toUInt() == id)
            return action;
    }
    return nullptr;
}
