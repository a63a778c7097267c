/*
 * Stands in for the desktop's notification service: calls arriving over the bus run the slots,
 * which log their arguments in public lists and answer at once, showing nothing.
 */
#include "FakeNotifications.h"

bool FakeNotifications::offer(QDBusConnection bus)
{
    // The object goes first, so whoever sees the name appear finds the slots already answering.
    return bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                              QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals)
        && bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
}

void FakeNotifications::withdraw(QDBusConnection bus)
{
    bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
}

uint FakeNotifications::Notify(const QString& appName, uint, const QString&, const QString& summary,
                               const QString& body, const QStringList& actions, const QVariantMap& hints,
                               int expireTimeout)
{
    // The replaced id is ignored, so each call appends: the first gets id 1 and sits at shown[0].
    shown << Shown{appName, summary, body, actions, hints, expireTimeout};
    return m_next++;
}

void FakeNotifications::CloseNotification(uint id)
{
    closeCalls << id;
    // Reason 3 means closed by this call, as against 2 in dismiss().
    emit NotificationClosed(id, 3);
}

QStringList FakeNotifications::GetCapabilities()
{
    return {QStringLiteral("actions"), QStringLiteral("body")};
}

// QtDBus sends the return value first, then the reference parameters in order.
QString FakeNotifications::GetServerInformation(QString& vendor, QString& version, QString& specVersion)
{
    vendor = QStringLiteral("brelvik tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("fake");
}
