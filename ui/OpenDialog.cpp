/*
 * Asks for one existing file through a QFileDialog, or takes the path from the active Answerer
 * without making a dialog.
 */
#include "OpenDialog.h"

#include "QtDialogState.h"

#include <QFileDialog>

QString OpenDialog::getOpenFileName(QWidget* owner, const QString& caption, const QString& folder,
                                    const QStringList& filters)
{
    if (Answerer* answerer = Answerer::active())
        return answerer->answer({owner, caption, folder, filters});
    // Must come before the dialog is made, which would otherwise keep its state in the user's
    // config.
    QtDialogState::keepNowhere();
    QFileDialog dialog(owner, caption, folder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}
