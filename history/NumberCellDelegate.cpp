#include "NumberCellDelegate.h"

#include "NumberFieldValidator.h"

#include <QLineEdit>

QWidget* NumberCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* field = qobject_cast<QLineEdit*>(editor)) {
        field->setValidator(new NumberFieldValidator(field));
        field->setInputMethodHints(field->inputMethodHints() | Qt::ImhFormattedNumbersOnly);
    }
    return editor;
}
