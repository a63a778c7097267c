/*
 * Starts a python3 child, learns its port from the first line it prints, and later hands out what
 * else it prints. Output gathers in m_output: start() takes the port line off the front, and
 * lines() takes the complete lines that follow. The address is meaningful only after start() has
 * returned true.
 */
#include "LoopbackServerProcess.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QStandardPaths>

#include <csignal>
#include <sys/prctl.h>

LoopbackServerProcess::~LoopbackServerProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

bool LoopbackServerProcess::start(const QStringList& arguments, const QByteArray& input)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        m_why = QStringLiteral("python3 not found");
        return false;
    }
    m_process.setStandardErrorFile(QProcess::nullDevice());
    // A shim preloaded into the test is for the program's own calls, not for
    // the server: under the sanitizers python3 would not even start with it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LD_PRELOAD"));
    m_process.setProcessEnvironment(environment);
    // Runs in the child before python3 replaces it; the kernel then kills the child when its
    // parent dies, even if no destructor runs.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // -u turns off Python's output buffering; without it the port line could sit in the child
    // while start() waits for it.
    m_process.start(python, QStringList{QStringLiteral("-u")} + arguments);
    if (!m_process.waitForStarted()) {
        m_why = m_process.errorString();
        return false;
    }
    m_process.write(input);
    while (m_process.bytesToWrite() > 0 && m_process.waitForBytesWritten(10000)) {
    }
    // Closing the channel gives the child end-of-file, so a script that reads its whole input can
    // go on.
    m_process.closeWriteChannel();
    static const QRegularExpression named(QStringLiteral("port (\\d+)"));
    // One limit of 10 seconds for the whole wait, however many pieces the line comes in.
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(int(deadline.remainingTime()));
        m_output += m_process.readAllStandardOutput();
        const qsizetype end = m_output.indexOf('\n');
        if (end < 0)
            continue;
        const QRegularExpressionMatch match = named.match(QString::fromUtf8(m_output.first(end)));
        if (!match.hasMatch())
            break;
        m_port = quint16(match.captured(1).toUInt());
        // Bytes already read past the port line stay for lines().
        m_output.remove(0, end + 1);
        return true;
    }
    m_why = QStringLiteral("the server did not start: ") + QString::fromUtf8(m_output);
    return false;
}

QString LoopbackServerProcess::server() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

QUrl LoopbackServerProcess::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://") + server() + path);
}

QByteArrayList LoopbackServerProcess::lines()
{
    // Whatever the server wrote before it answered is in the pipe by now.
    while (m_process.waitForReadyRead(20))
        m_output += m_process.readAllStandardOutput();
    m_output += m_process.readAllStandardOutput();
    // Cuts at the last newline: "a\nb\nc" returns "a" and "b" and keeps "c" until the rest of its
    // line arrives.
    const qsizetype end = m_output.lastIndexOf('\n');
    if (end < 0)
        return {};
    QByteArrayList complete = m_output.first(end).split('\n');
    m_output.remove(0, end + 1);
    return complete;
}
