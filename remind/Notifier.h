#pragma once

#include <QObject>
#include <QString>

// The desktop's notifications, as the reminder uses them: one notification
// with one action, withdrawn by the program or closed by the user. The
// program talks to the desktop's service on the session bus
// (DesktopNotifications); tests answer with a notifier of their own.
class Notifier : public QObject
{
    Q_OBJECT
public:
    struct Notification {
        QString summary;
        QString body;
        QString actionKey;
        QString actionText;
    };

    using QObject::QObject;

    // Shows notification and returns its id; 0, with why set, when no
    // service takes it.
    virtual quint32 notify(const Notification& notification, QString& why) = 0;
    // Withdraws the notification id.
    virtual void close(quint32 id) = 0;

signals:
    // The notification id is gone: dismissed, expired or withdrawn.
    void closed(quint32 id);
    void actionInvoked(quint32 id, const QString& actionKey);
};
