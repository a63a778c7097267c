/*
 * Asks for a file name to save under, either through Qt's file dialog or, while an Answerer lives,
 * from its prepared answers; an empty string means cancelled.
 */
#include "SaveDialog.h"

#include <QFileDialog>

namespace {
SaveDialog::Answerer* s_answerer = nullptr;
}

SaveDialog::Answerer::Answerer(QStringList answers)
    : answers(std::move(answers))
{
    // One Answerer at a time: the destructor clears the pointer and restores no earlier one.
    Q_ASSERT(!s_answerer);
    s_answerer = this;
}

SaveDialog::Answerer::~Answerer()
{
    s_answerer = nullptr;
}

QString SaveDialog::getSaveFileName(QWidget* owner, const QString& suggestedName, const QString& filter,
                                    const QString& defaultSuffix)
{
    if (s_answerer) {
        s_answerer->requests.append({owner, suggestedName, filter, defaultSuffix});
        // Answers are used up in order; once they run out, further requests count as cancelled.
        return s_answerer->answers.isEmpty() ? QString() : s_answerer->answers.takeFirst();
    }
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
