#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// A notification service of the test's own on the session bus, in the shape
// of org.freedesktop.Notifications: it records what it is asked and sends
// the signals a real one sends when the user acts.
class FakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        QString appName;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = -1;
    };
    QList<Shown> shown;
    QList<uint> closeCalls;

    // Takes the service's name and path on bus; false when it cannot.
    bool offer(QDBusConnection bus);
    void withdraw(QDBusConnection bus);

    // What the user does: dismisses the notification, or takes its action.
    void dismiss(uint id) { emit NotificationClosed(id, 2); }
    void invoke(uint id, const QString& key) { emit ActionInvoked(id, key); }

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout);
    void CloseNotification(uint id);
    QStringList GetCapabilities();
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion);

signals:
    void NotificationClosed(uint id, uint reason);
    void ActionInvoked(uint id, const QString& actionKey);

private:
    uint m_next = 1;
};
