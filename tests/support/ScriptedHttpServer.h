#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// An in-process loopback server that answers every request with fixed bytes
// and then ends the connection in a chosen way, for what a real server will
// not do: stop half-way, reset the connection, or never answer.
class ScriptedHttpServer
{
public:
    enum class Ending {
        Close,  // close the connection after the answer
        Reset,  // send a TCP reset after the answer
        Stall,  // keep the connection open and send nothing more
    };

    ScriptedHttpServer(QByteArray answer, Ending ending);
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    bool listen();
    QUrl url(const QString& path) const;
    // The first request received, as sent.
    const QByteArray& request() const { return m_request; }

private:
    void accept();
    void readRequest(QTcpSocket* socket);
    void end(QTcpSocket* socket);

    QTcpServer m_server;
    QByteArray m_answer;
    Ending m_ending;
    QByteArray m_request;
    QByteArray m_pending;
    QList<QPointer<QTcpSocket>> m_sockets;
};
