/*
 * Renders a live chart into a QSaveFile, as PNG or PDF by the name's suffix. The bytes gather in a
 * temporary file until commit(), so leaving by an exception discards them and keeps what was at
 * the path.
 */
#include "ChartFile.h"

#include "FileCause.h"
#include "FileError.h"
#include "WeightChart.h"

#include <QPdfWriter>
#include <QSaveFile>

void ChartFile::write(WeightChart& chart, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(path, FileCause::cannotOpen(FileCause::systemCause(file.errorString())));
    const int w = chart.width();
    const int h = chart.height();
    bool drawn = false;
    if (path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
        // The 2.0 scales the pixels: a chart of 800 by 400 gives a picture of 1600 by 800.
        drawn = chart.picture(w, h, 2.0).save(&file, "PNG");
    } else {
        QPdfWriter pdf(&file);
        pdf.setCreator(QStringLiteral("brelvik"));
        pdf.setTitle(chart.accessibleName());
        // At 72 dots an inch a device pixel is one point, so the page of w by h points fits the
        // drawing exactly.
        pdf.setResolution(72);
        pdf.setPageLayout(QPageLayout(QPageSize(QSize(w, h), QPageSize::Point, QString(), QPageSize::ExactMatch),
                                      QPageLayout::Portrait, QMarginsF()));
        QCPPainter painter(&pdf);
        painter.setMode(QCPPainter::pmVectorized);
        painter.setMode(QCPPainter::pmNoCaching);
        chart.drawOn(&painter, w, h);
        // Ending the painter writes out the rest of the PDF, so it has to come before commit().
        drawn = painter.end();
    }
    if (!drawn)
        throw FileError(path, FileCause::cannotWrite(FileCause::systemCause(file.errorString())));
    if (!file.commit())
        throw FileError(path, FileCause::cannotWrite(FileCause::systemCause(file.errorString())));
}
