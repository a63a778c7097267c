#include "LogOwnFiles.h"

#include "ReplacingWrite.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

bool sameFile(const QString& a, const QString& b)
{
    struct stat first;
    struct stat second;
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// Where a write to path lands: through its symbolic links, also to a file
// that does not exist yet.
QFileInfo landingOf(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info;
}

} // namespace

LogOwnFiles::Kind LogOwnFiles::of(const QString& logPath, const QString& target)
{
    if (logPath.isEmpty() || target.isEmpty())
        return Kind::None;
    // Device and inode: a hard link has no path in common with the log.
    if (sameFile(logPath, target))
        return Kind::Log;
    const QFileInfo log = landingOf(logPath);
    const QFileInfo landing = landingOf(target);
    if (sameFile(log.absolutePath(), landing.absolutePath()) &&
        ReplacingWrite::isTemporaryName(log.fileName(), landing.fileName()))
        return Kind::Temporary;
    return Kind::None;
}
