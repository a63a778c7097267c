/*
 * Puts the window on the session bus under a well-known name and lets another process call it
 * there. offerOncePainted() waits for the first paint and then creates the RunningProgram, which
 * registers an object and the name and withdraws both when it is destroyed. The asking side uses
 * the static askToRecord(), whose call arrives in Record() of the offering process and runs the
 * function given at the start.
 */
#include "RunningProgram.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QEvent>
#include <QTimer>
#include <QWidget>

// The AppStream id of the program, which is also its name on the bus.
const QString RunningProgram::kService = QStringLiteral("org.example.brelvik");
const QString RunningProgram::kPath = QStringLiteral("/org/example/brelvik/Window");

namespace {

const QString kInterface = QStringLiteral("org.example.brelvik.Window");
constexpr int kAskTimeoutMs = 5000;

// Makes the offer after the window's first paint, and then stands aside.
class OfferOncePainted : public QObject
{
public:
    // Being a child of the window, the filter goes with it if no paint ever comes.
    OfferOncePainted(QWidget& window, std::function<void()> record)
        : QObject(&window)
        , m_record(std::move(record))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            // Taken off first: m_record is moved away below, and deleteLater() leaves this object
            // alive until the event loop runs, so a second paint must not get here.
            watched->removeEventFilter(this);
            // Queued: the paint and its flush to the screen come first.
            QTimer::singleShot(0, parent(), [window = parent(), record = std::move(m_record)] {
                // The window is the timer's context as well as the parent, so nothing is created
                // if it is destroyed before the timer fires.
                new RunningProgram(record, window);
            });
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_record;
};

} // namespace

void RunningProgram::offerOncePainted(QWidget& window, std::function<void()> record)
{
    new OfferOncePainted(window, std::move(record));
}

RunningProgram::RunningProgram(std::function<void()> record, QObject* parent)
    : QObject(parent)
    , m_record(std::move(record))
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.registerObject(kPath, this, QDBusConnection::ExportScriptableSlots))
        return;
    // The name comes after the object, so a caller that sees the name finds the path already
    // there. If another process holds the name, the object is withdrawn again.
    m_offered = bus.registerService(kService);
    if (!m_offered)
        bus.unregisterObject(kPath);
}

RunningProgram::~RunningProgram()
{
    if (!m_offered)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(kPath);
    bus.unregisterService(kService);
}

bool RunningProgram::askToRecord(const QDBusConnection& bus)
{
    if (!bus.interface() || !bus.interface()->isServiceRegistered(kService))
        return false;
    const QDBusMessage answer = bus.call(QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                                        QStringLiteral("Record")),
                                         QDBus::Block, kAskTimeoutMs);
    // An error reply and a timeout both count as no answer.
    return answer.type() == QDBusMessage::ReplyMessage;
}

void RunningProgram::Record()
{
    m_record();
}
