#include "LogLock.h"

#include "FileCause.h"
#include "FileError.h"
#include "ReplacingWrite.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

namespace {

constexpr int kRetryMs = 20;

// Whether path still names the file open as fd: an Add replaces the log by a
// new file, and whoever waited on the old one has to take the new one.
bool stillNames(const QString& path, int fd)
{
    struct stat opened;
    struct stat named;
    return ::fstat(fd, &opened) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0
        && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

LogLock::LogLock(const QString& path, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // Open for writing too: where the lock is a record lock (NFS), an
        // exclusive one needs a writable file.
        m_file = std::make_unique<ReadFile>(path, QIODevice::ReadWrite);
        const int fd = m_file->handle();
        bool replaced = false;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            if (stillNames(path, fd)) {
                // Nobody else can be writing the log now: whatever a killed
                // Add left beside it is no one's.
                ReplacingWrite::removeLeftovers(path);
                return;
            }
            // Replaced while we waited: take the new file at once, but within
            // the same bound, however often that happens.
            replaced = true;
        } else if (errno != EWOULDBLOCK && errno != EINTR) {
            throw FileError(path, FileCause::cannotOpen(FileCause::systemCause(errno)));
        }
        if (waited.elapsed() >= timeoutMs)
            throw FileError(path, FileCause::inUse());
        m_file.reset();
        if (!replaced)
            QThread::msleep(kRetryMs);
    }
}
