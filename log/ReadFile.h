#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// An existing regular file opened for reading, and for writing too where mode
// asks for it. It is never created, and opening it never waits: a FIFO, a
// device or a folder in its place is refused. Every failure is a FileError
// that names the file.
class ReadFile
{
public:
    explicit ReadFile(const QString& path, QIODevice::OpenMode mode = QIODevice::ReadOnly);
    ~ReadFile();
    ReadFile(const ReadFile&) = delete;
    ReadFile& operator=(const ReadFile&) = delete;

    // The file that path finally names, symbolic links followed.
    static QString resolved(const QString& path);

    const QString& path() const { return m_path; }
    qint64 size() const;
    int handle() const { return m_fd; }

    // Exactly length bytes from position on.
    QByteArray readAt(qint64 position, qint64 length);
    // Up to length bytes from position on into to, fewer only where the file
    // ends; returns how many were read.
    qint64 readInto(qint64 position, char* to, qint64 length);

private:
    QString m_path;
    int m_fd = -1;
};
