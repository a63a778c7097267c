#pragma once

#include <QStyledItemDelegate>

// Edits a height or weight cell of the history the way the main dialog's
// fields take text: one line, full-width digits and signs as ASCII, number
// input asked of input methods, and aligned as the cell shows it. The
// current cell is framed plainly, so the keyboard's place shows inside the
// selected row.
class NumberCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int kFrameWidth = 2;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
};
