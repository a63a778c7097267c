#include "Reminder.h"

#include "Clock.h"
#include "FileError.h"
#include "ReminderTexts.h"

#include <QDir>
#include <QFileInfo>

const QString Reminder::kRecordAction = QStringLiteral("record");

Reminder::Reminder(QString logName, std::optional<LastRecord> last, std::function<void()> record, QObject* parent)
    : QObject(parent)
    , m_logName(std::move(logName))
    , m_record(std::move(record))
    , m_today(Clock::now().date())
    , m_last(std::move(last))
{
    connect(&m_watch, &QFileSystemWatcher::directoryChanged, this, &Reminder::recheck);
    connect(&m_watch, &QFileSystemWatcher::fileChanged, this, &Reminder::recheck);
    connect(&m_recheck, &QTimer::timeout, this, &Reminder::recheck);
    m_endOfDay.setSingleShot(true);
    connect(&m_endOfDay, &QTimer::timeout, this, [this] { end(true); });
}

bool Reminder::todayMissing(const QString& logName, QDate today, std::optional<LastRecord>& last, QString& why)
{
    try {
        last = LastRecord::read(logName);
    } catch (const FileError& e) {
        why = QStringLiteral("%1: %2").arg(e.file(), e.cause());
        return false;
    }
    why.clear();
    return !last || last->day != today;
}

Notifier::Notification Reminder::notification(const std::optional<LastRecord>& last)
{
    Notifier::Notification shown;
    shown.summary = ReminderTexts::summary();
    if (last)
        shown.body = ReminderTexts::lastRecord(last->day, QString::fromLatin1(last->weight));
    shown.actionKey = kRecordAction;
    shown.actionText = ReminderTexts::recordAction();
    return shown;
}

bool Reminder::show(Notifier& notifier, QString& why)
{
    m_notifier = &notifier;
    connect(&notifier, &Notifier::closed, this, [this](quint32 id) {
        if (id == m_id)
            end(false);
    });
    connect(&notifier, &Notifier::actionInvoked, this, [this](quint32 id, const QString& key) {
        // Some services repeat an action; the window comes once.
        if (m_ended || id != m_id || key != kRecordAction)
            return;
        m_record();
        end(true);
    });
    m_id = notifier.notify(notification(m_last), why);
    if (m_id == 0)
        return false;
    armWatch();
    m_recheck.start(kRecheckMs);
    const QDateTime now = Clock::now();
    m_endOfDay.start(int(std::max<qint64>(0, now.msecsTo(QDateTime(m_today.addDays(1), QTime(0, 0))))));
    return true;
}

void Reminder::armWatch()
{
    // The folder tells of a log replaced by a rename, as an Add and a sync
    // engine write it; the file, of one written in place. A replaced file
    // drops out of the watch, so it is put back after each change.
    const QFileInfo log(m_logName);
    const QString folder = log.absolutePath();
    if (!m_watch.directories().contains(folder))
        m_watch.addPath(folder);
    if (m_watch.files().isEmpty() && log.exists())
        m_watch.addPath(log.absoluteFilePath());
}

void Reminder::recheck()
{
    if (m_ended)
        return;
    if (Clock::now().date() != m_today) {
        end(true);
        return;
    }
    QString why;
    const bool missing = todayMissing(m_logName, m_today, m_last, why);
    // A log that is for a moment away (a sync engine swapping it) is waited for.
    if (!missing && why.isEmpty()) {
        end(true);
        return;
    }
    armWatch();
}

void Reminder::end(bool withdraw)
{
    if (m_ended)
        return;
    m_ended = true;
    m_watch.disconnect(this);
    m_recheck.stop();
    m_endOfDay.stop();
    if (withdraw && m_notifier)
        m_notifier->close(m_id);
    emit finished();
}
