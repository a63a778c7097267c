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
    // Whether a page may be printed into that file; told the user why not.
    using FileCheck = std::function<bool(const QString& file)>;

    // Asks where and how to print one page named documentName; when the user
    // accepts, render draws the page. A page printed into a file is drawn only
    // when acceptFile takes that file. False when nothing was printed.
    static bool print(QWidget* owner, const QString& documentName, const Render& render,
                      const FileCheck& acceptFile);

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
