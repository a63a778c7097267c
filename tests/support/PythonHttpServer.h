#pragma once

#include <QProcess>
#include <QString>
#include <QUrl>

// A real HTTP server (python3 -m http.server) on loopback serving one folder,
// for what the fetch must do against an ordinary web server.
class PythonHttpServer
{
public:
    PythonHttpServer() = default;
    ~PythonHttpServer();
    PythonHttpServer(const PythonHttpServer&) = delete;
    PythonHttpServer& operator=(const PythonHttpServer&) = delete;

    // Starts serving folder on a port the system picks; false with why() set
    // when the server does not come up.
    bool start(const QString& folder);
    QUrl url(const QString& path) const;
    const QString& why() const { return m_why; }

private:
    QProcess m_process;
    quint16 m_port = 0;
    QString m_why;
};
