#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh working folder holding a weight log with the given bytes (or none),
// made the current directory while the fixture lives. Puts back the working
// directory and the log's shared state when it goes.
class LogFolderFixture
{
public:
    explicit LogFolderFixture(const QByteArray& log = QByteArray(""));
    ~LogFolderFixture();
    LogFolderFixture(const LogFolderFixture&) = delete;
    LogFolderFixture& operator=(const LogFolderFixture&) = delete;

    bool isValid() const { return m_valid; }
    QString path() const { return m_dir.path(); }
    QString logPath() const;
    QByteArray logBytes() const;
    void writeLog(const QByteArray& bytes) const;

private:
    QTemporaryDir m_dir;
    QString m_savedCwd;
    bool m_valid = false;
};
