/*
 * Gets one number from the user through Qt's input dialog, or from the active Answerer's queue.
 */
#include "NumberInput.h"

#include <QInputDialog>

std::optional<double> NumberInput::ask(QWidget* owner, const QString& caption, const QString& label, double lowest,
                                       double highest)
{
    if (Answerer* answerer = Answerer::active()) {
        answerer->requests.append({owner, caption, label, lowest, highest});
        return answerer->answers.isEmpty() ? std::nullopt : answerer->answers.takeFirst();
    }
    bool ok = false;
    // The field starts at lowest; ok tells a cancelled box from a number entered.
    const double value = QInputDialog::getDouble(owner, caption, label, lowest, lowest, highest, 1, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}
