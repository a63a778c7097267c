#include "LogExport.h"

#include "FileCause.h"
#include "FileError.h"
#include "ReadFile.h"
#include "ReplacingWrite.h"
#include "WeightLogFile.h"

#include <QFileInfo>

#include <cstdio>

QString LogExport::suggestedName(const QDateTime& now)
{
    const QDateTime local = now.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    char name[64];
    std::snprintf(name, sizeof name, "%4d%02d%02d%02d%02d%02d.csv", date.year(), date.month(),
                  date.day(), time.hour(), time.minute(), time.second());
    return QString::fromLatin1(name);
}

void LogExport::copy(const QString& logPath, const QString& target)
{
    if (logPath.isEmpty())
        throw FileError(WeightLogFile::fileName(), FileCause::notOpenedAtStartup());
    const QString log = ReadFile::resolved(logPath);
    // An existing target reached through a symbolic link is replaced where it
    // lies; the one file that may never be written here is the log.
    const QFileInfo targetInfo(target);
    const QString destination = targetInfo.exists() ? targetInfo.canonicalFilePath() : target;
    if (destination == log)
        throw FileError(target, FileCause::exportOntoLog());

    ReadFile source(log);
    ReplacingWrite copy(destination);
    copy.copyFrom(source, source.size());
    copy.commit();
}
