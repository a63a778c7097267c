#pragma once

#include "FileAnswers.h"
#include "ScopedHook.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QFileDialog;

// The save dialog, behind a seam so that tests answer it.
class SaveDialog
{
public:
    struct Request {
        QPointer<QWidget> owner;
        QString suggestedName; // a name, or a path that also says the folder to open in
        QString filter;
        QString defaultSuffix;
    };

    // Asks where to save; an empty result means the user cancelled. The
    // dialog itself asks before an existing file is replaced.
    //
    // The dialog opens on the type of filter whose pattern ends in
    // defaultSuffix, and a name typed without an ending is given that of the
    // type chosen: choosing PNG and typing a bare name gives a .png.
    static QString getSaveFileName(QWidget* owner, const QString& suggestedName, const QString& filter,
                                   const QString& defaultSuffix);

    // The dialog getSaveFileName runs, for whoever needs to look at it
    // without running it.
    static std::unique_ptr<QFileDialog> create(const Request& request);

    // While an Answerer lives, requests are answered by it (see FileAnswers).
    class Answerer : public ScopedHook<Answerer>, public FileAnswers<Request>
    {
    public:
        using FileAnswers<Request>::FileAnswers;
    };
};
