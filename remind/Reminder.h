#pragma once

#include "LastRecord.h"
#include "Notifier.h"

#include <QDate>
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

// What brelvik --remind does once the timer has started it: reads the log's
// last record and, when today has none, shows the notification; then lives
// only while it is shown. It watches the log's folder and withdraws the
// notification the moment today's record appears there (an Add here, or a
// synced copy from elsewhere), and ends when the notification is dismissed,
// when its action is taken, and at the end of the day in any case. It
// never writes the log.
class Reminder : public QObject
{
    Q_OBJECT
public:
    static const QString kRecordAction;
    // How often the log is read again besides the folder's watch, which
    // some synced and network folders never trigger; also how late the end
    // of the day may be noticed after a sleep over midnight.
    static constexpr int kRecheckMs = 60 * 1000;

    // Reads the log logName: true when today has no record, with last set to
    // the log's last record. Otherwise, or when the log cannot be read, false
    // with why set (empty when today is recorded). Needs no event loop.
    static bool todayMissing(const QString& logName, QDate today, std::optional<LastRecord>& last, QString& why);

    // record: what 「記録する」 does (bring the window forward, or start it).
    // last: the log's last record, as todayMissing() read it.
    Reminder(QString logName, std::optional<LastRecord> last, std::function<void()> record,
             QObject* parent = nullptr);

    // Shows the notification through notifier, which must outlive the
    // reminder; false with why set when no service takes it.
    bool show(Notifier& notifier, QString& why);

    // Withdraws the notification and ends, as at the end of the day: for a
    // reminder told to stop (the reminder turned off, the session ending).
    void withdraw() { end(true); }

    // The notification's texts for the last record the log holds, if any.
    static Notifier::Notification notification(const std::optional<LastRecord>& last);

signals:
    // The notification is gone, for whatever reason: time to exit.
    void finished();

private:
    void recheck();
    void end(bool withdraw);
    void armWatch();

    QString m_logName;
    std::function<void()> m_record;
    QDate m_today;
    std::optional<LastRecord> m_last;
    Notifier* m_notifier = nullptr;
    quint32 m_id = 0;
    bool m_ended = false;
    QFileSystemWatcher m_watch;
    QTimer m_recheck;
    QTimer m_endOfDay;
};
