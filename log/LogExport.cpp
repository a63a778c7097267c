#include "LogExport.h"

#include "FileCause.h"
#include "FileError.h"
#include "LogOwnFiles.h"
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
    // By device and inode: a hard link to the log shares no path with it.
    // Nor may the export take the place of a temporary file of the log's own
    // replacing write, which that write renames over the log.
    switch (LogOwnFiles::of(log, target)) {
    case LogOwnFiles::Kind::Log: throw FileError(target, FileCause::exportOntoLog());
    case LogOwnFiles::Kind::Temporary: throw FileError(target, FileCause::exportOntoLogTemporary());
    case LogOwnFiles::Kind::None: break;
    }
    // An existing target reached through a symbolic link is replaced where it lies.
    const QFileInfo targetInfo(target);
    const QString destination = targetInfo.exists() ? targetInfo.canonicalFilePath() : target;

    ReadFile source(log);
    // An export killed before its commit left a hidden copy as large as the
    // log in this folder, which nothing else would ever remove.
    ReplacingWrite::removeLeftovers(destination);
    ReplacingWrite copy(destination);
    copy.copyFrom(source, source.size());
    copy.commit();
}
