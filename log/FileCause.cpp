/*
 * Words file errors for the user in Japanese: fixed sentences, some with a detail in brackets, and
 * short causes for system errors. A cause from systemCause() is a bare phrase without a full stop,
 * so it can serve as the detail of a sentence such as cannotOpen()'s. Nothing here keeps state or
 * touches a file.
 */
#include "FileCause.h"

#include <QDir>

#include <cerrno>

namespace {

struct KnownCause
{
    int error;
    const char16_t* text;
};

// The causes a user meets with the log and its copies. The rest are rare
// enough that the system's own text, in whatever language it speaks, will do.
constexpr KnownCause kKnownCauses[] = {
    {ENOENT, u"ファイルまたはフォルダーが見つかりません"},
    {EACCES, u"アクセスが拒否されました"},
    {EPERM, u"この操作は許可されていません"},
    {EROFS, u"読み取り専用のファイルシステムです"},
    {ELOOP, u"シンボリックリンクが循環しているか、階層が深すぎます"},
    {ENOSPC, u"ディスクの空き領域が足りません"},
    {EDQUOT, u"ディスクの使用量が割り当ての上限を超えています"},
    {EFBIG, u"ファイルサイズの上限を超えています"},
    {EISDIR, u"ファイルではなくフォルダーです"},
    {ENOTDIR, u"パスの途中にフォルダーではないものがあります"},
    {EBUSY, u"ファイルまたはデバイスが使用中です"},
    {EIO, u"入出力エラーが発生しました"},
};

// The detail in brackets belongs to the sentence it explains: before its
// closing 。 (「…開けません（理由）。」), never after it.
QString withDetail(const QString& sentence, const QString& detail)
{
    // Without a detail the sentence stays as it is, with no empty brackets.
    if (detail.isEmpty())
        return sentence;
    // "ファイルを開けません。" with the detail "理由" becomes "ファイルを開けません（理由）。": the full stop is cut off, then
    // put back behind the bracket. A sentence without one gets none.
    const bool closed = sentence.endsWith(u'。');
    return (closed ? sentence.chopped(1) : sentence) + u'（' + detail + u'）' + (closed ? QStringLiteral("。") : QString());
}

} // namespace

namespace FileCause {

QString notFound()
{
    return QStringLiteral("ファイルが見つかりません。");
}

QString inUse()
{
    return QStringLiteral("ほかのプログラムがこのファイルを使用中です。");
}

QString notOpenedAtStartup()
{
    return QStringLiteral("起動時にファイルを開けなかったため、使用できません。");
}

QString exportOntoLog()
{
    // The text says that nothing was saved and the log is unchanged, so it is true only where the
    // export stops before writing.
    return QStringLiteral("この名前は記録ファイルそのもの（またはそこへのリンク）を指しているため、"
                          "コピーを保存しませんでした。記録ファイルは元のままです。別の名前を選んでください。");
}

QString exportOntoLogTemporary()
{
    return QStringLiteral("この名前は記録ファイルを書き換えるときの一時ファイルのため、"
                          "コピーを保存しませんでした。別の名前を選んでください。");
}

QString cannotOpen(const QString& detail)
{
    return withDetail(QStringLiteral("ファイルを開けません。"), detail);
}

QString cannotRead(const QString& detail)
{
    return withDetail(QStringLiteral("ファイルを読み込めません。"), detail);
}

QString cannotWrite(const QString& detail)
{
    return withDetail(QStringLiteral("ファイルに書き込めません。"), detail);
}

QString folderNotWritable(const QString& folder, const QString& detail)
{
    // The folder is filled in before the detail is added, so a "%1" inside the detail stays as it
    // is. The advice is appended last, which keeps the brackets in the sentence about the failure.
    return withDetail(QStringLiteral("フォルダー「%1」に書き込めないため、保存できません。").arg(QDir::toNativeSeparators(folder)),
                      detail)
        + QStringLiteral("このフォルダーに書き込めるようにするか、別のフォルダーを選んでください。");
}

QString notRegular()
{
    return QStringLiteral("通常のファイルではないため、使用できません。");
}

QString cannotKeepMode(const QString& detail)
{
    // Tells the user nothing was written, so it fits only a failure met before the write.
    return withDetail(QStringLiteral("ファイルのアクセス権を元のとおりに保てないため、書き込みませんでした。"), detail);
}

QString folderNotFlushed(const QString& detail)
{
    // Unlike cannotWrite(), this reports a change that is in the file but may not survive a power
    // cut; a caller must not treat it as a change that was not made.
    return withDetail(QStringLiteral("新しい内容はファイルに書き込みましたが、フォルダーの更新をディスクに確定できませんでした。"),
                      detail)
        + QStringLiteral("停電などがあると、この変更は失われるおそれがあります。");
}

QString recordNotFlushed(const QString& detail)
{
    return withDetail(QStringLiteral("記録はファイルに書き込みましたが、フォルダーの更新をディスクに確定できませんでした。"),
                      detail)
        + QStringLiteral("停電などがあると、この記録は失われるおそれがあります。");
}

QString lineBreakInField()
{
    // A record is one line, so a line break within a field would make two of it.
    return QStringLiteral("改行を含む項目は記録を二つに分けてしまうため、記録しませんでした（ファイルは元のままです）。");
}

QString systemCause(int error)
{
    for (const KnownCause& known : kKnownCauses) {
        if (known.error == error)
            return QString::fromUtf16(known.text);
    }
    // An error outside the table gets the system's wording, so the user still sees a cause.
    return qt_error_string(error);
}

QString systemCause(const QString& systemText)
{
    // Qt words the system's errors with qt_error_string(), so the text tells
    // the number back.
    for (const KnownCause& known : kKnownCauses) {
        // The whole text must match, in the language the system speaks at this moment. Where
        // ENOENT reads "No such file or directory", exactly that text gives the table's phrase;
        // with anything added to it, it comes back unchanged.
        if (qt_error_string(known.error) == systemText)
            return QString::fromUtf16(known.text);
    }
    return systemText;
}

} // namespace FileCause
