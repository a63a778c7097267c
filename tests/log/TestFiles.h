#pragma once

#include "FileError.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <optional>

// Small file helpers shared by the log tests.

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write fixture %s", qPrintable(path));
}

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<missing>");
    return file.readAll();
}

// Everything in folder, hidden files included: temporary and lock files must
// not be left behind.
inline QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The FileError that run throws, none when it returns.
template<class Run>
std::optional<FileError> fileErrorOf(Run run)
{
    try {
        run();
    } catch (const FileError& error) {
        return error;
    }
    return std::nullopt;
}
