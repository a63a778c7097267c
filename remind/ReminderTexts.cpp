/*
 * Returns the reminder's wording from literals compiled into the program. Fixed texts come back as
 * they are; those with a varying part get it through arg(), which puts in the caller's string
 * unchanged. An & in a text marks the next letter as the keyboard mnemonic where a Qt widget shows
 * it.
 */
#include "ReminderTexts.h"

QString ReminderTexts::summary()
{
    return QStringLiteral("今日の体重をまだ記録していません");
}

QString ReminderTexts::lastRecord(QDate day, const QString& weight)
{
    // Both values go in through one arg() call, so a % inside weight is not taken for a place
    // marker. 5 March 2024 reads 2024/03/05.
    return QStringLiteral("前回：%1　%2 kg").arg(day.toString(QStringLiteral("yyyy/MM/dd")), weight);
}

QString ReminderTexts::recordAction()
{
    return QStringLiteral("記録する");
}

QString ReminderTexts::menuItem()
{
    return QStringLiteral("毎日のお知らせ…");
}

QString ReminderTexts::dialogTitle()
{
    return QStringLiteral("毎日のお知らせ");
}

QString ReminderTexts::enabled()
{
    return QStringLiteral("記録のない日にお知らせする(&N)");
}

QString ReminderTexts::timeLabel()
{
    return QStringLiteral("時刻(&T)：");
}

QString ReminderTexts::daysLabel()
{
    return QStringLiteral("曜日：");
}

QString ReminderTexts::dayName(Qt::DayOfWeek day)
{
    static const QString names[] = {QStringLiteral("月"), QStringLiteral("火"), QStringLiteral("水"),
                                    QStringLiteral("木"), QStringLiteral("金"), QStringLiteral("土"),
                                    QStringLiteral("日")};
    // day must be 1 to 7: Monday reads index 0 and Sunday index 6.
    return names[day - 1];
}

QString ReminderTexts::whatItSetsUp()
{
    return QStringLiteral("その時刻に今日の記録がなければ、デスクトップの通知でお知らせします。"
                          "設定は systemd のユーザータイマーに書き込まれます。");
}

QString ReminderTexts::noTime()
{
    return QStringLiteral("時刻を読み取れません。");
}

QString ReminderTexts::noDays()
{
    return QStringLiteral("曜日を1つ以上選んでください。");
}

QString ReminderTexts::noUserManager()
{
    return QStringLiteral("この環境では systemd のユーザーインスタンスが動いていないため、"
                          "お知らせを設定できません。");
}

QString ReminderTexts::notSetUp(const QString& why)
{
    return QStringLiteral("お知らせを設定できませんでした（%1）。").arg(why);
}

QString ReminderTexts::notRemoved(const QString& why)
{
    return QStringLiteral("お知らせの設定を取り消せませんでした（%1）。").arg(why);
}
