#pragma once

#include "ReminderSchedule.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QTimeEdit;

// 「毎日のお知らせ…」 of the window menu: the reminder on or off, its time
// and its days. It opens on what the timer holds (off, 07:30 and every day
// when there is none); OK puts that into the timer, or removes it.
class ReminderDialog : public QDialog
{
    Q_OBJECT
public:
    // program and folder: what the timer starts, and where (the log's folder).
    ReminderDialog(QString program, QString folder, QWidget* parent = nullptr);

    bool isOn() const;
    ReminderSchedule schedule() const;
    void setOn(bool on);
    void setSchedule(const ReminderSchedule& schedule);

    QCheckBox* onBox() const { return m_on; }
    QTimeEdit* timeEdit() const { return m_time; }
    QCheckBox* dayBox(Qt::DayOfWeek day) const { return m_days[day - 1]; }
    // The line that tells there is no systemd user instance, hidden otherwise.
    QLabel* unavailableLabel() const { return m_unavailable; }

    void accept() override;

private:
    void follow();

    QString m_program;
    QString m_folder;
    bool m_wasOn = false;
    bool m_available = true;
    QCheckBox* m_on = nullptr;
    QTimeEdit* m_time = nullptr;
    std::array<QCheckBox*, 7> m_days{};
    QLabel* m_unavailable = nullptr;
};
