#include "ScriptedHttpServer.h"

#include <QHostAddress>

#include <sys/socket.h>

ScriptedHttpServer::ScriptedHttpServer(QByteArray answer, Ending ending)
    : m_answer(std::move(answer))
    , m_ending(ending)
{
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
}

ScriptedHttpServer::~ScriptedHttpServer()
{
    for (const QPointer<QTcpSocket>& socket : m_sockets) {
        if (socket)
            socket->abort();
    }
}

bool ScriptedHttpServer::listen()
{
    return m_server.listen(QHostAddress::LocalHost);
}

QUrl ScriptedHttpServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void ScriptedHttpServer::accept()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        m_sockets.append(socket);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { readRequest(socket); });
    }
}

void ScriptedHttpServer::readRequest(QTcpSocket* socket)
{
    m_pending += socket->readAll();
    if (!m_pending.contains("\r\n\r\n"))
        return;
    if (m_request.isEmpty())
        m_request = m_pending;
    m_pending.clear();
    if (m_ending == Ending::Stall && m_answer.isEmpty())
        return;
    socket->write(m_answer);
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] {
        if (socket->bytesToWrite() == 0)
            end(socket);
    });
}

void ScriptedHttpServer::end(QTcpSocket* socket)
{
    switch (m_ending) {
    case Ending::Close:
        socket->disconnectFromHost();
        break;
    case Ending::Reset: {
        // A zero linger time makes close() send RST instead of FIN.
        const linger now{1, 0};
        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
        socket->abort();
        break;
    }
    case Ending::Stall:
        break;
    }
}
