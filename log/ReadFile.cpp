#include "ReadFile.h"

#include "FileCause.h"
#include "FileError.h"

#include <QFileInfo>

ReadFile::ReadFile(const QString& path, QIODevice::OpenMode mode)
    : m_path(path)
    , m_file(path)
{
    if (!m_file.open(mode | QIODevice::ExistingOnly)) {
        throw FileError(m_path, QFileInfo::exists(m_path) ? FileCause::cannotOpen(m_file.errorString())
                                                          : FileCause::notFound());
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
