#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>

class QWidget;

// The program's window, reachable on the session bus while it is open, so
// that the reminder's 「記録する」 brings a running window forward instead of
// starting a second one. The window offers itself under kService; the
// reminder asks for it there, and starts the program when nobody answers.
class RunningProgram : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.example.brelvik.Window")
public:
    static const QString kService;
    static const QString kPath;

    // Offers the window on the session bus; record brings it forward with
    // the focus in the weight field. Nothing happens without a session bus,
    // or when another window already holds the name.
    RunningProgram(std::function<void()> record, QObject* parent = nullptr);
    ~RunningProgram() override;

    // Offers window once it has been painted for the first time, so that
    // the bus costs its start nothing; the offer lives as long as window.
    static void offerOncePainted(QWidget& window, std::function<void()> record);

    // Asks the window on bus to come forward; false when none answers.
    static bool askToRecord(const QDBusConnection& bus);

public slots:
    // Called over the bus.
    Q_SCRIPTABLE void Record();

private:
    std::function<void()> m_record;
    bool m_offered = false;
};
