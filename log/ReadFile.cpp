#include "ReadFile.h"

#include "FileCause.h"
#include "FileError.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens path without waiting: a FIFO or a device put where the log should be
// would otherwise hold the open, and with it the whole program, for good.
// Only a regular file is accepted; its descriptor then blocks as usual.
int openRegular(const QString& path, QIODevice::OpenMode mode)
{
    const int access = mode & QIODevice::WriteOnly ? (mode & QIODevice::ReadOnly ? O_RDWR : O_WRONLY) : O_RDONLY;
    const int fd = ::open(QFile::encodeName(path).constData(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            throw FileError(path, FileCause::notFound());
        // A folder cannot be opened for writing at all.
        throw FileError(path, error == EISDIR ? FileCause::notRegular() : FileCause::cannotOpen(FileCause::systemCause(error)));
    }
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        throw FileError(path, FileCause::cannotOpen(FileCause::systemCause(error)));
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        throw FileError(path, FileCause::notRegular());
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        throw FileError(path, FileCause::cannotOpen(FileCause::systemCause(error)));
    }
    return fd;
}

} // namespace

ReadFile::ReadFile(const QString& path, QIODevice::OpenMode mode)
    : m_path(path)
    , m_fd(openRegular(path, mode))
{
}

ReadFile::~ReadFile()
{
    ::close(m_fd);
}

QString ReadFile::resolved(const QString& path)
{
    char* target = ::realpath(QFile::encodeName(path).constData(), nullptr);
    if (!target) {
        // A loop of links or a folder that may not be entered is no missing file.
        const int error = errno;
        throw FileError(path, error == ENOENT ? FileCause::notFound() : FileCause::cannotOpen(FileCause::systemCause(error)));
    }
    const QString resolvedPath = QFile::decodeName(target);
    std::free(target);
    return resolvedPath;
}

qint64 ReadFile::size() const
{
    struct stat status;
    if (::fstat(m_fd, &status) != 0)
        throw FileError(m_path, FileCause::cannotRead(FileCause::systemCause(errno)));
    return status.st_size;
}

QByteArray ReadFile::readAt(qint64 position, qint64 length)
{
    QByteArray bytes(length, Qt::Uninitialized);
    if (readInto(position, bytes.data(), length) < length)
        throw FileError(m_path, FileCause::cannotRead(QStringLiteral("読み込み中にファイルが短くなりました")));
    return bytes;
}

qint64 ReadFile::readInto(qint64 position, char* to, qint64 length)
{
    // Read by the descriptor itself, so that a failure still has its number.
    qint64 done = 0;
    while (done < length) {
        const ssize_t n = ::pread(m_fd, to + done, size_t(length - done), position + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw FileError(m_path, FileCause::cannotRead(FileCause::systemCause(errno)));
        if (n == 0)
            break;
        done += n;
    }
    return done;
}
