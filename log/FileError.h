#pragma once

#include "ShownError.h"

#include <QByteArray>
#include <QString>

// A failure to read or write one of the program's files. It carries the file
// and the cause so that whoever reports it can name both to the user.
class FileError : public ShownError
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
    QString shownText() const override
    {
        return QStringLiteral("ファイル「%1」を処理できませんでした。\n%2").arg(m_file, m_cause);
    }

private:
    QString m_file;
    QString m_cause;
    QByteArray m_what;
};
