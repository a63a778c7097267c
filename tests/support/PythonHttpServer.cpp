#include "PythonHttpServer.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QStandardPaths>

PythonHttpServer::~PythonHttpServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

bool PythonHttpServer::start(const QString& folder)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        m_why = QStringLiteral("python3 not found");
        return false;
    }
    // Port 0: the server binds a free port and names it on its first line,
    // so no other process can take the port between choosing and binding.
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(python, {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"),
                             QStringLiteral("0"), QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                             QStringLiteral("--directory"), folder});
    if (!m_process.waitForStarted()) {
        m_why = m_process.errorString();
        return false;
    }
    static const QRegularExpression serving(QStringLiteral("port (\\d+)"));
    QByteArray output;
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(int(deadline.remainingTime()));
        output += m_process.readAllStandardOutput();
        const QRegularExpressionMatch match = serving.match(QString::fromUtf8(output));
        if (match.hasMatch()) {
            m_port = quint16(match.captured(1).toUInt());
            return true;
        }
    }
    m_why = QStringLiteral("http.server did not start: ") + QString::fromUtf8(output);
    return false;
}

QUrl PythonHttpServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}
