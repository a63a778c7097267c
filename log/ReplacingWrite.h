#pragma once

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

class ReadFile;

// New contents for a file, stored all or nothing: they are written to a
// temporary file beside it, flushed to disk and renamed over it by commit().
// Without a commit the file stays as it was. The file keeps its permissions.
// Every failure is a FileError that names the file.
class ReplacingWrite
{
public:
    explicit ReplacingWrite(const QString& path);

    void write(QByteArrayView bytes);
    // The first length bytes of source.
    void copyFrom(ReadFile& source, qint64 length);
    void commit();

private:
    QSaveFile m_file;
};
