#include "PrintDialog.h"

#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

bool PrintDialog::print(QWidget* owner, const QString& documentName, const Render& render,
                        const FileCheck& acceptFile)
{
    if (Answerer* answerer = Answerer::active()) {
        answerer->documentNames.append(documentName);
        if (answerer->pdfFile.isEmpty() || !acceptFile(answerer->pdfFile))
            return false;
        QPdfWriter writer(answerer->pdfFile);
        writer.setTitle(documentName);
        writer.setPageOrientation(QPageLayout::Landscape);
        writer.setResolution(96);
        render(writer);
        return true;
    }
    // Screen resolution: the page is laid out in pixels like the window.
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setDocName(documentName);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, owner);
    dialog.setMinMax(1, 1);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The printer opens its file only when the page is drawn.
    if (!printer.outputFileName().isEmpty() && !acceptFile(printer.outputFileName()))
        return false;
    render(printer);
    return true;
}
