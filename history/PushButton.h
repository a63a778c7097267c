#pragma once

#include <QPushButton>

// A button of the history's windows. Enter presses the button that has the
// focus, as Space does, and no other: a window of these has no default
// button, so that Enter elsewhere (in the table, it corrects a cell) never
// presses one unseen. A button that is not auto-default would ignore Enter
// even with the focus on it.
inline QPushButton* PushButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(true);
    return button;
}
