#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A failure to read or write one of the program's files. It carries the file
// and the cause so that whoever reports it can name both to the user.
class FileError : public std::exception
{
public:
    FileError(QString file, QString cause)
        : m_file(std::move(file))
        , m_cause(std::move(cause))
        , m_what((m_file + QStringLiteral(": ") + m_cause).toUtf8())
    {
    }

    const QString& file() const noexcept { return m_file; }
    const QString& cause() const noexcept { return m_cause; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_file;
    QString m_cause;
    QByteArray m_what;
};
