#pragma once

#include "FileAnswers.h"
#include "ScopedHook.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

// The dialog that picks an existing file to read, behind a seam so that tests
// answer it.
class OpenDialog
{
public:
    struct Request {
        QPointer<QWidget> owner;
        QString caption;
        QString folder;
        QStringList filters;
    };

    // Asks for an existing file, starting in folder, offering filters (the
    // first chosen at first); an empty result means the user cancelled.
    static QString getOpenFileName(QWidget* owner, const QString& caption, const QString& folder,
                                   const QStringList& filters);

    // While an Answerer lives, requests are answered by it (see FileAnswers).
    class Answerer : public ScopedHook<Answerer>, public FileAnswers<Request>
    {
    public:
        using FileAnswers<Request>::FileAnswers;
    };
};
