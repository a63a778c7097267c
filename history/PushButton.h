#pragma once

#include <QPushButton>

// A button of the history's windows. As in the main dialog, Enter presses only
// the button that has the focus: a stray Enter elsewhere changes nothing.
inline QPushButton* PushButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    return button;
}
