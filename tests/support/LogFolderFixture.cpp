/*
 * Moves the process into a scratch folder with a log in it, and back again afterwards.
 */
#include "LogFolderFixture.h"

#include "LogState.h"

#include <QDir>
#include <QFile>

LogFolderFixture::LogFolderFixture(const QByteArray& log)
    : m_savedCwd(QDir::currentPath())
{
    if (!m_dir.isValid())
        return;
    // Null writes no file at all, while an empty array makes an empty log.
    if (!log.isNull())
        writeLog(log);
    m_valid = QDir::setCurrent(m_dir.path());
}

LogFolderFixture::~LogFolderFixture()
{
    // Leave the folder first: m_dir deletes it after this body has run.
    QDir::setCurrent(m_savedCwd);
    g_strLogPath.clear();
    g_nLastSeq = 0;
    g_fHeight = g_fWeight = g_fBmi = 0;
}

QString LogFolderFixture::logPath() const
{
    return m_dir.filePath(QStringLiteral("brelvik.csv"));
}

QByteArray LogFolderFixture::logBytes() const
{
    QFile file(logPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void LogFolderFixture::writeLog(const QByteArray& bytes) const
{
    QFile file(logPath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}
