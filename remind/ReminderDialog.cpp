/*
 * Lets the user switch the reminder on or off and choose its time and weekdays, then applies the
 * choice to the installed timer on OK. The constructor builds the widgets, fills them from the
 * installed schedule or the defaults, and records whether a timer existed and whether a user
 * manager runs. Those two flags then steer follow(), which greys out the fields, and accept(),
 * which enables, disables or leaves the timer alone.
 */
#include "ReminderDialog.h"

#include "MessageBox.h"
#include "ReminderTexts.h"
#include "ReminderTimer.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimeEdit>
#include <QVBoxLayout>

ReminderDialog::ReminderDialog(QString program, QString folder, QWidget* parent)
    : QDialog(parent)
    , m_program(std::move(program))
    , m_folder(std::move(folder))
{
    setWindowTitle(ReminderTexts::dialogTitle());
    auto* layout = new QVBoxLayout(this);

    m_on = new QCheckBox(ReminderTexts::enabled(), this);
    layout->addWidget(m_on);

    auto* form = new QFormLayout;
    m_time = new QTimeEdit(this);
    m_time->setDisplayFormat(QStringLiteral("HH:mm"));
    auto* timeLabel = new QLabel(ReminderTexts::timeLabel(), this);
    timeLabel->setBuddy(m_time);
    form->addRow(timeLabel, m_time);
    auto* days = new QHBoxLayout;
    // Qt counts Monday as 1 and Sunday as 7, so day - 1 fills indexes 0 to 6; schedule() and
    // setSchedule() rely on the same mapping.
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day) {
        auto* box = new QCheckBox(ReminderTexts::dayName(Qt::DayOfWeek(day)), this);
        m_days[day - 1] = box;
        days->addWidget(box);
    }
    days->addStretch();
    auto* daysLabel = new QLabel(ReminderTexts::daysLabel(), this);
    form->addRow(daysLabel, days);
    layout->addLayout(form);

    auto* note = new QLabel(ReminderTexts::whatItSetsUp(), this);
    note->setWordWrap(true);
    layout->addWidget(note);
    m_unavailable = new QLabel(ReminderTexts::noUserManager(), this);
    m_unavailable->setWordWrap(true);
    layout->addWidget(m_unavailable);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &ReminderDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ReminderDialog::reject);
    connect(m_on, &QCheckBox::toggled, this, &ReminderDialog::follow);

    // The timer is where the settings are kept: what it holds is what shows.
    const std::optional<ReminderSchedule> installed = ReminderTimer::installed();
    m_wasOn = installed.has_value();
    setSchedule(installed.value_or(ReminderSchedule::defaults()));
    setOn(m_wasOn);
    // Without a user instance nothing can be set up; what is there can still be turned off.
    m_available = ReminderTimer::userManagerRuns();
    m_unavailable->setVisible(!m_available);
    m_on->setEnabled(m_available || m_wasOn);
    // Called by hand because toggled fires only when the check state changes, and m_available was
    // not yet known when setOn() ran.
    follow();
}

bool ReminderDialog::isOn() const
{
    return m_on->isChecked();
}

ReminderSchedule ReminderDialog::schedule() const
{
    ReminderSchedule schedule(m_time->time(), 0);
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        schedule.setDay(Qt::DayOfWeek(day), m_days[day - 1]->isChecked());
    return schedule;
}

void ReminderDialog::setOn(bool on)
{
    m_on->setChecked(on);
}

void ReminderDialog::setSchedule(const ReminderSchedule& schedule)
{
    m_time->setTime(schedule.time());
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        m_days[day - 1]->setChecked(schedule.onDay(Qt::DayOfWeek(day)));
}

void ReminderDialog::follow()
{
    // With a timer installed but no user manager, the switch can be used while time and days stay
    // grey.
    const bool editable = isOn() && m_available;
    m_time->setEnabled(editable);
    for (QCheckBox* box : m_days)
        box->setEnabled(editable);
}

void ReminderDialog::accept()
{
    QString why;
    // An unchanged "off", or "on" without a user manager, takes neither branch: why stays empty
    // and the dialog closes with the timer untouched.
    if (isOn() && m_available)
        why = ReminderTimer::enable(schedule(), m_program, m_folder);
    else if (!isOn() && m_wasOn)
        why = ReminderTimer::disable();
    if (!why.isEmpty()) {
        // The dialog stays, with what was chosen, to be put right.
        MessageBox::show(this, ReminderTexts::dialogTitle(), why, MessageBox::Icon::Error);
        return;
    }
    QDialog::accept();
}
