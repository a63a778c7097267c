#include "FileCause.h"

namespace {

QString withDetail(const QString& cause, const QString& detail)
{
    return detail.isEmpty() ? cause : cause + u'（' + detail + u'）';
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
    return QStringLiteral("記録ファイルそのものには書き出せません。");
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

QString notRegular()
{
    return QStringLiteral("通常のファイルではないため、使用できません。");
}

QString cannotKeepMode(const QString& detail)
{
    return withDetail(QStringLiteral("ファイルのアクセス権を元のとおりに保てないため、書き込みませんでした。"), detail);
}

QString folderNotFlushed(const QString& detail)
{
    return withDetail(QStringLiteral("新しい内容はファイルに書き込みましたが、フォルダーの更新をディスクに確定できませんでした。"
                                     "停電などがあると、この変更は失われるおそれがあります。"),
                      detail);
}

QString recordNotFlushed(const QString& detail)
{
    return withDetail(QStringLiteral("記録はファイルに書き込みましたが、フォルダーの更新をディスクに確定できませんでした。"
                                     "停電などがあると、この記録は失われるおそれがあります。"),
                      detail);
}

QString lineBreakInField()
{
    return QStringLiteral("改行を含む項目は記録を二つに分けてしまうため、記録しませんでした（ファイルは元のままです）。");
}

} // namespace FileCause
