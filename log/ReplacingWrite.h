#pragma once

#include <QByteArrayView>
#include <QString>

class ReadFile;

// New contents for a file, stored all or nothing: they are written to a
// temporary file beside it, flushed to disk and renamed over it by commit(),
// and the folder is flushed after the rename so that the new directory entry
// survives a power cut. Without a commit the file stays as it was and the
// temporary file goes.
//
// The new file keeps the old one's mode, and its owner and group where the
// system allows; when the mode cannot be kept nothing is written. Only a
// regular file is replaced. Every failure is a FileError that names the file;
// a failure to flush the folder after the rename is a FolderFlushError, since
// the new contents are then in place.
class ReplacingWrite
{
public:
    explicit ReplacingWrite(const QString& path);
    ~ReplacingWrite();
    ReplacingWrite(const ReplacingWrite&) = delete;
    ReplacingWrite& operator=(const ReplacingWrite&) = delete;

    void write(QByteArrayView bytes);
    // The first length bytes of source.
    void copyFrom(ReadFile& source, qint64 length);
    void commit();

    // Removes the temporary files that writers of path killed before their
    // commit left beside it: only regular files of its own temporary-name
    // pattern for path, and none that a live writer still holds locked.
    static void removeLeftovers(const QString& path);
    // Whether name, in the folder of path, is that of a temporary file a
    // writer of path makes.
    static bool isTemporaryName(const QString& path, const QString& name);

private:
    // Closes and removes the temporary file, if there still is one.
    void discard() noexcept;
    [[noreturn]] void fail(const QString& cause);

    QString m_path;
    QString m_temporary;
    int m_fd = -1;
};
