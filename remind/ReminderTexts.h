#pragma once

#include <QDate>
#include <QString>

// Every Japanese text of the daily reminder, its notification and its dialog,
// in one place so that they can be read together. What --remind writes on
// standard error stays in English, as every answer on the terminal does.
namespace ReminderTexts {

// The notification.
QString summary();
QString lastRecord(QDate day, const QString& weight);
QString recordAction();

// The window menu's item and the dialog.
QString menuItem();
QString dialogTitle();
QString enabled();
QString timeLabel();
QString daysLabel();
QString dayName(Qt::DayOfWeek day);
QString whatItSetsUp();

// Refusals and failures, told in a box.
QString noTime();
QString noDays();
QString noUserManager();
QString notSetUp(const QString& why);
QString notRemoved(const QString& why);

} // namespace ReminderTexts
