/*
 * Reads an opened file by offset and tells whether it stayed the same meanwhile. The constructor
 * keeps the file's state at opening, which bounds head() and progress() and is what
 * checkUnchanged() compares with. forEachBlock() calls readSome() from a second thread while its
 * visitor runs.
 */
#include "SourceFile.h"

#include "FileCause.h"
#include "FileError.h"
#include "ImportError.h"

#include <QFile>

#include <cerrno>

#include <unistd.h>

SourceFile::SourceFile(const QString& path, const ImportOptions& options)
    : m_file(path)
    , m_options(options)
{
    if (::fstat(m_file.handle(), &m_opened) != 0)
        throw FileError(path, FileCause::cannotOpen(FileCause::systemCause(errno)));
    m_size = m_opened.st_size;
}

qint64 SourceFile::readSome(qint64 offset, char* to, qint64 length)
{
    // A read broken off by a signal is tried again; a short one is returned as it is, since
    // forEachBlock() takes only 0 as the end.
    for (;;) {
        const ssize_t n = ::pread(m_file.handle(), to, size_t(length), offset);
        if (n >= 0)
            return n;
        if (errno != EINTR)
            throw FileError(path(), FileCause::cannotRead(FileCause::systemCause(errno)));
    }
}

QByteArray SourceFile::head(qint64 length)
{
    QByteArray bytes(std::min(length, m_size), Qt::Uninitialized);
    bytes.truncate(m_file.readInto(0, bytes.data(), bytes.size()));
    return bytes;
}

char SourceFile::lineEndOf(QByteArrayView head)
{
    return !head.contains('\n') && head.contains('\r') ? '\r' : '\n';
}

void SourceFile::progress(qint64 done, qint64 total)
{
    if (m_options.cancel && m_options.cancel->load(std::memory_order_relaxed))
        throw Cancelled();
    if (total < 0)
        total = m_size;
    // A file that grew since opening, 120 bytes read of 100, is told as 100 of 100.
    if (m_options.progress)
        m_options.progress(std::min(done, total), total);
}

void SourceFile::checkUnchanged() const
{
    struct stat now;
    if (::stat(QFile::encodeName(path()).constData(), &now) != 0)
        throw ImportError::vanished(path());
    struct stat held;
    // The path's device and inode tell a replaced file, the open handle's size and time one
    // written in place.
    const bool same = ::fstat(m_file.handle(), &held) == 0 && now.st_dev == m_opened.st_dev
        && now.st_ino == m_opened.st_ino && held.st_size == m_opened.st_size
        && held.st_mtim.tv_sec == m_opened.st_mtim.tv_sec && held.st_mtim.tv_nsec == m_opened.st_mtim.tv_nsec;
    if (!same)
        throw ImportError::changed(path());
}
