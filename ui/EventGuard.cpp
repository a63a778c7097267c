#include "EventGuard.h"

QString EventGuard::outOfMemoryText()
{
    return QStringLiteral("メモリが不足しています。");
}

QString EventGuard::unexpectedErrorText()
{
    return QStringLiteral("予期しないエラーが発生しました。");
}

void EventGuard::report(QWidget* owner, const ShownError& e) noexcept
{
    try {
        report(owner, e.shownText(), e.isWarning() ? MessageBox::Icon::Warning : MessageBox::Icon::Error);
    } catch (...) {
        // Its text could not even be made (no memory left for it).
        report(owner, unexpectedErrorText());
    }
}

void EventGuard::report(QWidget* owner, const QString& text, MessageBox::Icon icon) noexcept
{
    // An exception leaving this noexcept function would end the program.
    try {
        MessageBox::showApp(owner, text, icon);
    } catch (...) {
        // Nothing sensible is left to do when the box itself cannot be shown.
    }
}
