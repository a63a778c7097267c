#pragma once

#include "LogHistory.h"
#include "TestFiles.h"
#include "WeightLogFile.h"

#include <QTemporaryDir>

#include <memory>

#include <sys/wait.h>
#include <unistd.h>

// A temporary folder for one test case, with the log in it read whole.
class HistoryFolder
{
public:
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    QString logPath() const { return m_dir.filePath(WeightLogFile::fileName()); }

    // The log written with bytes and read whole.
    std::unique_ptr<LogHistory> historyOf(const QByteArray& bytes, int lockTimeoutMs = 2000) const
    {
        writeBytes(logPath(), bytes);
        auto history = std::make_unique<LogHistory>(logPath(), lockTimeoutMs);
        history->read();
        return history;
    }

    // Another copy of the program adds the record of 16 October 2011, 07:03
    // (170 cm, 64 kg), from a process of its own; whether it succeeded.
    bool addInAnotherProcess() const
    {
        const QString path = logPath();
        const pid_t pid = fork();
        if (pid == 0) {
            const auto error = fileErrorOf([&] {
                WeightLogFile().recordToday(path, QDateTime(QDate(2011, 10, 16), QTime(7, 3)), "170", "64", "22.145");
            });
            _exit(error ? 1 : 0);
        }
        int status = -1;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    QTemporaryDir m_dir;
};
