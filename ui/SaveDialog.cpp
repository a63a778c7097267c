/*
 * Asks for a path to save to. getSaveFileName() packs its arguments in a Request, which goes to
 * the active Answerer or to create(); the dialog made there keeps its default suffix in step with
 * the filter chosen.
 */
#include "SaveDialog.h"

#include "QtDialogState.h"

#include <QFileDialog>
#include <QRegularExpression>

namespace {

// The ending of a filter's first pattern: "png" of "PNG (*.png)".
QString suffixOf(const QString& filter)
{
    // 「Images (*.png *.jpg)」 gives png; 「All files (*)」 has no dot after the star and gives an
    // empty text.
    static const QRegularExpression kPattern(QStringLiteral("\\*\\.([^ );]+)"));
    const QRegularExpressionMatch match = kPattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

QString SaveDialog::getSaveFileName(QWidget* owner, const QString& suggestedName, const QString& filter,
                                    const QString& defaultSuffix)
{
    const Request request{owner, suggestedName, filter, defaultSuffix};
    if (Answerer* answerer = Answerer::active())
        return answerer->answer(request);
    const std::unique_ptr<QFileDialog> dialog = create(request);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    return dialog->selectedFiles().constFirst();
}

std::unique_ptr<QFileDialog> SaveDialog::create(const Request& request)
{
    QtDialogState::keepNowhere();
    auto dialog = std::make_unique<QFileDialog>(request.owner);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(request.filter);
    dialog->setDefaultSuffix(request.defaultSuffix);
    for (const QString& filter : dialog->nameFilters()) {
        if (suffixOf(filter).compare(request.defaultSuffix, Qt::CaseInsensitive) == 0) {
            dialog->selectNameFilter(filter);
            break;
        }
    }
    QFileDialog* d = dialog.get();
    // d is also the connection's context, so the lambda lives no longer than the dialog it points
    // to.
    QObject::connect(d, &QFileDialog::filterSelected, d, [d](const QString& filter) {
        // A filter with no ending leaves the previous suffix in force.
        const QString suffix = suffixOf(filter);
        if (!suffix.isEmpty())
            d->setDefaultSuffix(suffix);
    });
    dialog->selectFile(request.suggestedName);
    return dialog;
}
