#pragma once

#include <QMenu>

// The window's own menu: the window commands the program can carry out, and
// room for items of the program's own. Each item reports its command number.
class WindowMenu : public QMenu
{
    Q_OBJECT
public:
    static constexpr unsigned SC_MINIMIZE = 0xF020;
    static constexpr unsigned SC_CLOSE = 0xF060;

    explicit WindowMenu(QWidget* parent);

    void appendSeparator();
    QAction* appendItem(unsigned command, const QString& text);
    QAction* item(unsigned command) const;

signals:
    void command(unsigned id);
};
