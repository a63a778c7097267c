#include "DesktopNotifications.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QVariantMap>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The program's icon and desktop entry, as installed.
const QString kAppName = QStringLiteral("brelvik");

} // namespace

DesktopNotifications::DesktopNotifications(const QDBusConnection& bus, QObject* parent)
    : Notifier(parent)
    , m_bus(bus)
{
    // Before the notification is sent, so that no answer to it can be missed.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                  SLOT(onClosed(quint32, quint32)));
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(quint32, QString)));
}

quint32 DesktopNotifications::notify(const Notification& notification, QString& why)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), kAppName}};
    // Never expiring: the reminder is there until the day is recorded, the
    // user dismisses it, or the day ends.
    call << kAppName << quint32(0) << kAppName << notification.summary << notification.body
         << QStringList{notification.actionKey, notification.actionText} << hints << qint32(0);
    const QDBusReply<quint32> reply = m_bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (!reply.isValid()) {
        why = reply.error().message();
        return 0;
    }
    return reply.value();
}

void DesktopNotifications::close(quint32 id)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
    call << id;
    m_bus.call(call, QDBus::Block, kCallTimeoutMs);
}

void DesktopNotifications::onClosed(quint32 id, quint32)
{
    emit closed(id);
}

void DesktopNotifications::onActionInvoked(quint32 id, const QString& actionKey)
{
    emit actionInvoked(id, actionKey);
}
