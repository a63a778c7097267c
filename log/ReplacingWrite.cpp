#include "ReplacingWrite.h"

#include "FileCause.h"
#include "FileError.h"
#include "ReadFile.h"

#include <algorithm>
#include <cerrno>

#include <unistd.h>

namespace {

constexpr qint64 kCopyChunk = 1 << 20;

} // namespace

ReplacingWrite::ReplacingWrite(const QString& path)
    : m_file(path)
{
    // Writing straight into the file would lose the all-or-nothing promise.
    m_file.setDirectWriteFallback(false);
    // Unbuffered, so that a failing write is seen by the write itself: QSaveFile
    // renames over the file even when its own final flush has failed.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw FileError(path, FileCause::cannotWrite(m_file.errorString()));
}

void ReplacingWrite::write(QByteArrayView bytes)
{
    if (m_file.write(bytes.data(), bytes.size()) != bytes.size())
        throw FileError(m_file.fileName(), FileCause::cannotWrite(m_file.errorString()));
}

void ReplacingWrite::copyFrom(ReadFile& source, qint64 length)
{
    for (qint64 done = 0; done < length;) {
        const qint64 step = std::min(kCopyChunk, length - done);
        write(source.readAt(done, step));
        done += step;
    }
}

void ReplacingWrite::commit()
{
    if (!m_file.flush())
        throw FileError(m_file.fileName(), FileCause::cannotWrite(m_file.errorString()));
    // QSaveFile flushes to disk too but ignores a failure there; the old
    // contents must stay unless the new ones are safely stored.
    if (::fdatasync(m_file.handle()) != 0)
        throw FileError(m_file.fileName(), FileCause::cannotWrite(qt_error_string(errno)));
    if (!m_file.commit())
        throw FileError(m_file.fileName(), FileCause::cannotWrite(m_file.errorString()));
}
