#include "NumberCellDelegate.h"

#include "NumberFieldValidator.h"

#include <QLineEdit>
#include <QPainter>

void NumberCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The style's own focus mark is a faint dotted line, lost on the
    // selected row: drawn instead in the colour the row's text has.
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
    if (!(option.state & QStyle::State_HasFocus))
        return;
    const bool selected = option.state & QStyle::State_Selected;
    QPen pen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text), kFrameWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->save();
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    const int inset = kFrameWidth / 2;
    painter->drawRect(QRectF(option.rect).adjusted(inset, inset, -inset, -inset));
    painter->restore();
}

QWidget* NumberCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* field = qobject_cast<QLineEdit*>(editor)) {
        field->setValidator(new NumberFieldValidator(field));
        field->setInputMethodHints(field->inputMethodHints() | Qt::ImhFormattedNumbersOnly);
        // The number stays where it stood in the cell.
        const QVariant alignment = index.data(Qt::TextAlignmentRole);
        if (alignment.isValid())
            field->setAlignment(alignment.value<Qt::Alignment>());
    }
    return editor;
}
