#pragma once

#include <QStyledItemDelegate>

// Edits a height or weight cell of the history the way the main dialog's
// fields take text: one line, full-width digits and signs as ASCII, and
// number input asked of input methods.
class NumberCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
};
