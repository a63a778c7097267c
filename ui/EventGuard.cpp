/*
 * Words the errors that run() catches and shows them in application boxes.
 */
#include "EventGuard.h"

QString EventGuard::fileErrorText(const FileError& e)
{
    // Both values go in with one arg() call, so a %2 inside a file name is not taken for a place
    // marker.
    return QStringLiteral("ファイル「%1」を処理できませんでした。\n%2").arg(e.file(), e.cause());
}

QString EventGuard::folderFlushText(const FolderFlushError& e)
{
    return QStringLiteral("ファイル「%1」\n%2").arg(e.file(), e.cause());
}

QString EventGuard::internetErrorText(const InternetError& e)
{
    return QStringLiteral("インターネットの処理でエラーが発生しました。\nエラー: %1\n%2")
        .arg(e.number())
        .arg(e.description());
}

QString EventGuard::outOfMemoryText()
{
    return QStringLiteral("メモリが不足しています。");
}

QString EventGuard::unexpectedErrorText()
{
    return QStringLiteral("予期しないエラーが発生しました。");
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
