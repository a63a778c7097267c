#pragma once

#include "FileAnswers.h"
#include "ScopedHook.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

// The save dialog, behind a seam so that tests answer it.
class SaveDialog
{
public:
    struct Request {
        QPointer<QWidget> owner;
        QString suggestedName;
        QString filter;
        QString defaultSuffix;
    };

    // Asks where to save; an empty result means the user cancelled. The
    // dialog itself asks before an existing file is replaced.
    static QString getSaveFileName(QWidget* owner, const QString& suggestedName, const QString& filter,
                                   const QString& defaultSuffix);

    // While an Answerer lives, requests are answered by it (see FileAnswers).
    class Answerer : public ScopedHook<Answerer>, public FileAnswers<Request>
    {
    public:
        using FileAnswers<Request>::FileAnswers;
    };
};
