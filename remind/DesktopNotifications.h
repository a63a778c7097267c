#pragma once

#include "Notifier.h"

#include <QDBusConnection>

// The freedesktop Notifications service on the session bus
// (org.freedesktop.Notifications), reached with Qt D-Bus.
class DesktopNotifications : public Notifier
{
    Q_OBJECT
public:
    // How long a call may wait for the service: one that is started on
    // demand (D-Bus activation) takes a moment, one that hangs must not hold
    // the reminder for good.
    static constexpr int kCallTimeoutMs = 10000;

    explicit DesktopNotifications(const QDBusConnection& bus, QObject* parent = nullptr);

    quint32 notify(const Notification& notification, QString& why) override;
    void close(quint32 id) override;

private slots:
    void onClosed(quint32 id, quint32 reason);
    void onActionInvoked(quint32 id, const QString& actionKey);

private:
    QDBusConnection m_bus;
};
