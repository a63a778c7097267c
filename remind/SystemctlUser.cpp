/*
 * Runs one systemctl --user command, blocking until it ends or its time is up, and returns the
 * exit code with both output streams merged and trimmed; while an Answers is active, the call goes
 * to it and no process starts.
 */
#include "SystemctlUser.h"

#include <QProcess>

SystemctlUser::Result SystemctlUser::run(const QStringList& arguments)
{
    if (Answers* answers = Answers::active()) {
        answers->calls << arguments;
        return answers->answer ? answers->answer(arguments) : Result{0, {}};
    }
    QProcess systemctl;
    systemctl.setProcessChannelMode(QProcess::MergedChannels);
    systemctl.start(QStringLiteral("systemctl"), QStringList{QStringLiteral("--user")} + arguments);
    if (!systemctl.waitForStarted(kTimeoutMs))
        return {-1, systemctl.errorString()};
    if (!systemctl.waitForFinished(kTimeoutMs)) {
        systemctl.kill();
        systemctl.waitForFinished();
        return {-1, systemctl.errorString()};
    }
    const QString output = QString::fromLocal8Bit(systemctl.readAll()).trimmed();
    return {systemctl.exitStatus() == QProcess::NormalExit ? systemctl.exitCode() : -1, output};
}
