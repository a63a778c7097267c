#pragma once

#include "ScopedHook.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QPagedPaintDevice;

// The system's print dialog, behind a seam so that tests answer it.
class PrintDialog
{
public:
    using Render = std::function<void(QPagedPaintDevice& page)>;

    // Asks where and how to print one page named documentName; when the user
    // accepts, render draws the page. False when the user cancelled.
    static bool print(QWidget* owner, const QString& documentName, const Render& render);

    // While an Answerer lives, each request is recorded by its document name
    // and answered: printed into pdfFile, or cancelled when that is empty.
    class Answerer : public ScopedHook<Answerer>
    {
    public:
        explicit Answerer(QString pdfFile = {})
            : pdfFile(std::move(pdfFile))
        {
        }

        QString pdfFile;
        QStringList documentNames;
    };
};
