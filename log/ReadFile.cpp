#include "ReadFile.h"

#include "FileCause.h"
#include "FileError.h"

#include <QFileInfo>

#include <cerrno>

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
        throw FileError(path, error == EISDIR ? FileCause::notRegular() : FileCause::cannotOpen(qt_error_string(error)));
    }
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        throw FileError(path, FileCause::cannotOpen(qt_error_string(error)));
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        throw FileError(path, FileCause::notRegular());
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        throw FileError(path, FileCause::cannotOpen(qt_error_string(error)));
    }
    return fd;
}

} // namespace

ReadFile::ReadFile(const QString& path, QIODevice::OpenMode mode)
    : m_path(path)
{
    const int fd = openRegular(path, mode);
    if (!m_file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw FileError(m_path, FileCause::cannotOpen(m_file.errorString()));
    }
}

QString ReadFile::resolved(const QString& path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty())
        throw FileError(path, FileCause::notFound());
    return target;
}

QByteArray ReadFile::readAt(qint64 position, qint64 length)
{
    if (!m_file.seek(position))
        throw FileError(m_path, FileCause::cannotRead(m_file.errorString()));
    QByteArray bytes = m_file.read(length);
    if (m_file.error() != QFileDevice::NoError)
        throw FileError(m_path, FileCause::cannotRead(m_file.errorString()));
    if (bytes.size() != length)
        throw FileError(m_path, FileCause::cannotRead(QStringLiteral("読み込み中にファイルが短くなりました")));
    return bytes;
}
