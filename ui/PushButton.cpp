/*
 * Draws and drives a button that answers Enter by itself: the constructor takes it out of the
 * dialog's default handling, and keyPressEvent() turns an Enter into a click.
 */
#include "PushButton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>

PushButton::PushButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    setAutoDefault(false);
    setAccessibleName(withoutMnemonic(text));
}

QString PushButton::withoutMnemonic(const QString& text)
{
    // Removed first, brackets and all: the second pattern alone would turn 「削除(&D)」 into 「削除(D)」.
    static const QRegularExpression bracketed(QStringLiteral("\\(&[^&]\\)"));
    QString plain = text;
    plain.remove(bracketed);
    // A mnemonic inside the text, and && for a plain &.
    static const QRegularExpression single(QStringLiteral("&(.)"));
    return plain.replace(single, QStringLiteral("\\1"));
}

void PushButton::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, which is let through; Enter with Ctrl, Shift or
    // Alt goes to the base class.
    if (enter && !(event->modifiers() & ~Qt::KeypadModifier)) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void PushButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    QPen pen(palette().color(QPalette::Highlight), kFocusFrameWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on its line, so half its width, 1 pixel, keeps the frame inside the
    // button.
    const qreal inset = kFocusFrameWidth / 2.0;
    painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}
