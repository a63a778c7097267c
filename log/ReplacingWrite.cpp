#include "ReplacingWrite.h"

#include "FileCause.h"
#include "FileError.h"
#include "FolderFlushError.h"
#include "ReadFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kCopyChunk = 1 << 20;
constexpr mode_t kModeBits = 07777;

// A hidden name of its own, so that leftovers can be told from the user's
// files beside the log: ".brelvik.csv.brelvik-new-" and six letters or digits.
QString temporaryPrefix(const QString& name)
{
    return u'.' + name + QStringLiteral(".brelvik-new-");
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

mode_t newFileMode()
{
    // The process has no other way to read its umask.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With a umask of 022 this gives 0644.
    return 0666 & ~mask;
}

} // namespace

ReplacingWrite::ReplacingWrite(const QString& path)
    : m_path(path)
{
    const QFileInfo info(path);
    struct stat old;
    const bool exists = ::stat(encoded(path).constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        throw FileError(path, FileCause::cannotWrite(FileCause::systemCause(errno)));
    if (exists && !S_ISREG(old.st_mode))
        throw FileError(path, FileCause::notRegular());
    if (exists && ::access(encoded(path).constData(), W_OK) != 0)
        throw FileError(path, FileCause::cannotWrite(FileCause::systemCause(errno)));

    QByteArray pattern = encoded(info.absoluteDir().filePath(temporaryPrefix(info.fileName()))) + "XXXXXX";
    m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (m_fd < 0) {
        const int error = errno;
        // The file itself may be writable: it is its folder that refuses the new one.
        if (error == EACCES || error == EPERM || error == EROFS)
            throw FileError(path, FileCause::folderNotWritable(info.absolutePath(), FileCause::systemCause(error)));
        throw FileError(path, FileCause::cannotWrite(FileCause::systemCause(error)));
    }
    m_temporary = QFile::decodeName(pattern);
    // Held while the temporary file is written: it tells removeLeftovers()
    // of another writer that this one is alive. It goes with the process.
    ::flock(m_fd, LOCK_EX | LOCK_NB);

    if (!exists) {
        if (::fchmod(m_fd, newFileMode()) != 0)
            fail(FileCause::cannotWrite(FileCause::systemCause(errno)));
        return;
    }
    // Owner first: changing it clears the set-user and set-group bits.
    struct stat made;
    if (::fstat(m_fd, &made) != 0)
        fail(FileCause::cannotWrite(FileCause::systemCause(errno)));
    if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) && ::fchown(m_fd, old.st_uid, old.st_gid) != 0) {
        // Not the owner's to give away: keep at least the group where allowed.
        [[maybe_unused]] const int ignored = ::fchown(m_fd, uid_t(-1), old.st_gid);
    }
    const mode_t wanted = old.st_mode & kModeBits;
    if (::fchmod(m_fd, wanted) != 0)
        fail(FileCause::cannotKeepMode(FileCause::systemCause(errno)));
    // The system may drop bits silently, the set-group bit for one.
    if (::fstat(m_fd, &made) != 0)
        fail(FileCause::cannotKeepMode(FileCause::systemCause(errno)));
    if ((made.st_mode & kModeBits) != wanted)
        fail(FileCause::cannotKeepMode(QString::asprintf("%04o → %04o", unsigned(wanted), unsigned(made.st_mode & kModeBits))));
}

ReplacingWrite::~ReplacingWrite()
{
    discard();
}

void ReplacingWrite::discard() noexcept
{
    // Both members are reset, so a repeated call, or one after a commit, touches no file.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.isEmpty())
        ::unlink(encoded(m_temporary).constData());
    m_temporary.clear();
}

void ReplacingWrite::fail(const QString& cause)
{
    discard();
    throw FileError(m_path, cause);
}

void ReplacingWrite::write(QByteArrayView bytes)
{
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes sets no error and could repeat for ever, so it counts as a full disk.
        if (written <= 0)
            throw FileError(m_path, FileCause::cannotWrite(FileCause::systemCause(written < 0 ? errno : ENOSPC)));
        data += written;
        left -= written;
    }
}

void ReplacingWrite::copyFrom(ReadFile& source, qint64 length)
{
    // Holds at most 1 MiB at a time: 2.5 MiB goes as 1, 1 and 0.5. readAt() throws when source is
    // shorter than length.
    for (qint64 done = 0; done < length;) {
        const qint64 step = std::min(kCopyChunk, length - done);
        write(source.readAt(done, step));
        done += step;
    }
}

void ReplacingWrite::commit()
{
    // The old contents must stay unless the new ones are safely stored.
    if (::fsync(m_fd) != 0)
        throw FileError(m_path, FileCause::cannotWrite(FileCause::systemCause(errno)));
    const int closed = ::close(m_fd);
    // Reset before the result is looked at, so that the destructor does not close the descriptor
    // again after an error.
    m_fd = -1;
    if (closed != 0)
        throw FileError(m_path, FileCause::cannotWrite(FileCause::systemCause(errno)));
    if (::rename(encoded(m_temporary).constData(), encoded(m_path).constData()) != 0)
        throw FileError(m_path, FileCause::cannotWrite(FileCause::systemCause(errno)));
    // The temporary name no longer exists; clearing it keeps the destructor from unlinking it.
    m_temporary.clear();

    // Until the folder is on disk, a crash may bring the old entry back.
    const QByteArray folder = encoded(QFileInfo(m_path).absolutePath());
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int flushed = dir < 0 ? -1 : ::fsync(dir);
    // Saved before close(), which may overwrite errno.
    const int error = errno;
    if (dir >= 0)
        ::close(dir);
    if (flushed != 0) {
        const QString cause = FileCause::systemCause(error);
        throw FolderFlushError(m_path, FileCause::folderNotFlushed(cause), cause);
    }
}

void ReplacingWrite::removeLeftovers(const QString& path)
{
    const QFileInfo info(path);
    const QDir folder = info.absoluteDir();
    const QStringList names = folder.entryList({temporaryPrefix(info.fileName()) + QStringLiteral("*")},
                                               QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (!isTemporaryName(path, name))
            continue;
        const QByteArray leftover = encoded(folder.filePath(name));
        // Not a link, and not one a live writer still holds locked.
        const int fd = ::open(leftover.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat status;
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(leftover.constData());
        ::close(fd);
    }
}

bool ReplacingWrite::isTemporaryName(const QString& path, const QString& name)
{
    const QString prefix = temporaryPrefix(QFileInfo(path).fileName());
    // \z rather than $, which would also accept a line feed after the six characters.
    static const QRegularExpression kSuffix(QStringLiteral("\\A[A-Za-z0-9]{6}\\z"));
    return name.startsWith(prefix) && kSuffix.match(QStringView(name).sliced(prefix.size())).hasMatch();
}
