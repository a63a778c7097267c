/*
 * Draws the chart's page into a PNG or PDF through a QSaveFile, which replaces the target only on
 * commit, so a throw before that leaves an existing file as it was.
 */
#include "ChartFile.h"

#include "FileCause.h"
#include "FileError.h"
#include "HistoryChart.h"

#include <QPdfWriter>
#include <QSaveFile>

void ChartFile::write(HistoryChart& chart, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(path, FileCause::cannotOpen(FileCause::systemCause(file.errorString())));
    const QSize size = chart.pageSize();
    bool drawn = false;
    if (path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
        constexpr double kScale = 2;
        QPixmap picture(size * kScale);
        // Lets drawPage() work in the same coordinates as on the PDF, while each unit covers two
        // pixels each way.
        picture.setDevicePixelRatio(kScale);
        picture.fill(Qt::white);
        QCPPainter painter(&picture);
        chart.drawPage(painter, size);
        painter.end();
        drawn = picture.save(&file, "PNG");
    } else {
        QPdfWriter pdf(&file);
        pdf.setCreator(QStringLiteral("brelvik"));
        pdf.setTitle(chart.pageHeading());
        // At 72 dots per inch one painter unit is one point, so the page size below and the size
        // given to drawPage() agree.
        pdf.setResolution(72);
        pdf.setPageLayout(QPageLayout(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                      QPageLayout::Portrait, QMarginsF()));
        QCPPainter painter(&pdf);
        chart.drawPage(painter, size);
        drawn = painter.end();
    }
    if (!drawn)
        throw FileError(path, FileCause::cannotWrite(FileCause::systemCause(file.errorString())));
    if (!file.commit())
        throw FileError(path, FileCause::cannotWrite(FileCause::systemCause(file.errorString())));
}
