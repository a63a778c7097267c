#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>

// Acts on the next modal window of type T as soon as it is up, from within
// the loop that runs it: what the user does in a window that a press opened.
// A dialog still open afterwards is given up, so that a failed check never
// leaves the test waiting on it.
template <typename T>
class NextModal
{
public:
    explicit NextModal(std::function<void(T&)> act)
        : m_act(std::move(act))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!window)
                return;
            m_timer.stop();
            const QPointer<T> open(window);
            m_act(*window);
            m_seen = true;
            if (open && open->isVisible())
                open->reject();
        });
        m_timer.start();
    }

    bool seen() const { return m_seen; }

private:
    std::function<void(T&)> m_act;
    QTimer m_timer;
    bool m_seen = false;
};
