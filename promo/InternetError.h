/*
 * Carries the number and description of a failed fetch, together with the text shown to the user.
 */
#pragma once

#include "ShownError.h"

#include <QByteArray>
#include <QString>

// A failure of the HTTP client: a page that cannot be opened or read.
class InternetError : public ShownError
{
public:
    InternetError(int number, QString description)
        : m_number(number)
        , m_description(std::move(description))
        , m_what(m_description.toUtf8())
    {
    }

    int number() const noexcept { return m_number; }
    const QString& description() const noexcept { return m_description; }
    const char* what() const noexcept override { return m_what.constData(); }
    QString shownText() const override
    {
        return QStringLiteral("インターネットの処理でエラーが発生しました。\nエラー: %1\n%2").arg(m_number).arg(m_description);
    }

private:
    int m_number;
    QString m_description;
    // Kept because what() hands out a bare pointer. It must stay declared after m_description,
    // from which it is made.
    QByteArray m_what;
};
