#pragma once

#include <QPushButton>

// A button of the history's windows. Enter presses it while it has the focus,
// as Space does; it is never a dialog's default button, so that an Enter
// elsewhere (on the table, where it corrects a cell) never presses one unseen.
// A plain button that is not the default ignores Enter even with the focus.
class PushButton : public QPushButton
{
public:
    PushButton(const QString& text, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
