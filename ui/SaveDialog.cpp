#include "SaveDialog.h"

#include <QFileDialog>

QString SaveDialog::getSaveFileName(QWidget* owner, const QString& suggestedName, const QString& filter,
                                    const QString& defaultSuffix)
{
    if (Answerer* answerer = Answerer::active())
        return answerer->answer({owner, suggestedName, filter, defaultSuffix});
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.setNameFilter(filter);
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}
