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

} // namespace FileCause
