#pragma once

#include <QObject>

class QWidget;

// Watches the 修正 button: when the keyboard or the mouse turns to it, the
// history's module starts loading in the background, so that the press
// opens the window without waiting for its libraries. A start that never
// comes near 修正 maps none of them.
class HistoryWarmUp : public QObject
{
    Q_OBJECT
public:
    explicit HistoryWarmUp(QWidget* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
