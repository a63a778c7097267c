#pragma once

#include <QByteArrayList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

// A loopback server run by python3 in a child process. It binds a port the
// system picks and names it on its first line ("... port N ..."), so no other
// process can take the port between choosing and binding. The child dies with
// the test, even when the test does not end cleanly.
class LoopbackServerProcess
{
public:
    LoopbackServerProcess() = default;
    ~LoopbackServerProcess();
    LoopbackServerProcess(const LoopbackServerProcess&) = delete;
    LoopbackServerProcess& operator=(const LoopbackServerProcess&) = delete;

    // python3 with arguments, input on its standard input; false with why()
    // set when no port is named.
    bool start(const QStringList& arguments, const QByteArray& input = QByteArray());
    // "127.0.0.1:port", as the program is told its promotion server.
    QString server() const;
    QUrl url(const QString& path) const;
    const QString& why() const { return m_why; }
    // The lines written after the port's, up to now.
    QByteArrayList lines();

private:
    QProcess m_process;
    quint16 m_port = 0;
    QByteArray m_output;
    QString m_why;
};
