#include "MissedDayDialog.h"

#include "DataErrorTexts.h"
#include "DialogFont.h"
#include "EventGuard.h"
#include "FarFromTrendQuestion.h"
#include "FileError.h"
#include "FolderFlushError.h"
#include "HistoryModel.h"
#include "Hundredths.h"
#include "LogPlacement.h"
#include "MessageBox.h"
#include "NumberFieldValidator.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTextCharFormat>
#include <QTimeEdit>

const QString MissedDayDialog::kCaption = QStringLiteral("記録の追加");
const QString MissedDayDialog::kReplaceCaption = QStringLiteral("記録の上書き");

namespace {

// A typed number in hundredths, exactly as written where it is written the
// plain way; else as far as the Add's check reads it.
qint64 hundredthsOf(const QString& text, float read)
{
    const QByteArray plain = text.trimmed().toLatin1();
    const std::optional<qint64> exact = DecimalHundredths(plain);
    // The text comes first because a float cannot hold most decimals: 65.35 becomes about
    // 65.349998. Text that gives no positive exact value falls back to the number already read.
    return exact && *exact > 0 ? *exact : PositiveHundredths(read);
}

// The days that have a record, as Julian days.
QSet<qint64> recordedDays(const LogHistory& log)
{
    QSet<qint64> recorded;
    for (qsizetype row = 0; row < log.rowCount(); ++row) {
        if (const std::optional<LogHistory::Record> r = log.record(row))
            recorded.insert(r->day.toJulianDay());
    }
    return recorded;
}

QLineEdit* numberField(const QString& name, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setAccessibleName(name);
    // As the main dialog's fields: input methods switch themselves off, and
    // full-width digits arrive as ASCII.
    field->setInputMethodHints(field->inputMethodHints() | Qt::ImhFormattedNumbersOnly);
    field->setValidator(new NumberFieldValidator(field));
    return field;
}

} // namespace

MissedDayDialog::MissedDayDialog(const LogHistory& log, QDate today, float fallbackHeightCm, QWidget* owner)
    : QDialog(owner)
    , m_log(log)
    , m_fallbackHeightCm(fallbackHeightCm)
{
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(DialogFont::desktop());

    m_calendar = new QCalendarWidget(this);
    m_calendar->setAccessibleName(QStringLiteral("日付"));
    m_calendar->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setMaximumDate(today);
    m_calendar->setSelectedDate(firstMissingDay(log, today));
    m_today = today;
    m_recorded = recordedDays(log);
    m_calendar->setWeekdayTextFormat(Qt::Saturday, weekdayFormat(Qt::Saturday, palette()));
    m_calendar->setWeekdayTextFormat(Qt::Sunday, weekdayFormat(Qt::Sunday, palette()));
    markPage(m_calendar->yearShown(), m_calendar->monthShown());
    connect(m_calendar, &QCalendarWidget::currentPageChanged, this, &MissedDayDialog::markPage);
    m_time = new QTimeEdit(QTime(7, 0), this);
    m_time->setDisplayFormat(QStringLiteral("HH:mm"));
    m_time->setAccessibleName(QStringLiteral("時刻"));
    m_height = numberField(QStringLiteral("身長（cm）"), this);
    m_weight = numberField(QStringLiteral("体重（kg）"), this);

    auto* buttons = new QDialogButtonBox(this);
    m_add = buttons->addButton(QStringLiteral("追加"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    // Enter in a field adds, as it does in the main dialog once a weight is
    // typed; on キャンセル, which then stands in as the default, it gives up.
    m_add->setDefault(true);

    auto* form = new QFormLayout;
    const auto row = [&](const QString& label, QWidget* field) {
        auto* text = new QLabel(label, this);
        text->setBuddy(field);
        form->addRow(text, field);
    };
    row(QStringLiteral("日付(&D)"), m_calendar);
    row(QStringLiteral("時刻(&T)"), m_time);
    row(QStringLiteral("身長（cm）(&H)"), m_height);
    row(QStringLiteral("体重（kg）(&W)"), m_weight);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    setTabOrder(m_calendar, m_time);
    setTabOrder(m_time, m_height);
    setTabOrder(m_height, m_weight);
    setTabOrder(m_weight, m_add);
    setTabOrder(m_add, cancel);

    connect(m_add, &QPushButton::clicked, this, [this] { EventGuard::run(this, [this] { OnBnClickedAdd(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    const auto heightFollows = [this] { EventGuard::run(this, [this] { updateHeight(); }); };
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, heightFollows);
    connect(m_time, &QTimeEdit::timeChanged, this, heightFollows);
    connect(m_height, &QLineEdit::textEdited, this, [this] { m_heightTyped = true; });
    updateHeight();
    // Only the weight is normally left to type.
    m_weight->setFocus();
}

QDate MissedDayDialog::firstMissingDay(const LogHistory& log, QDate today)
{
    const QSet<qint64> recorded = recordedDays(log);
    QDate day = today.addDays(-1);
    while (recorded.contains(day.toJulianDay()))
        day = day.addDays(-1);
    return day;
}

QTextCharFormat MissedDayDialog::weekdayFormat(Qt::DayOfWeek day, const QPalette& palette)
{
    // Okabe–Ito's blue and vermilion, the lighter pair on a dark desktop, so
    // that both read on either and apart for colour-blind eyes.
    const bool dark = palette.color(QPalette::Base).lightnessF() < 0.5;
    QTextCharFormat format;
    if (day == Qt::Saturday)
        format.setForeground(dark ? QColor(0x56, 0xB4, 0xE9) : QColor(0x00, 0x72, 0xB2));
    else if (day == Qt::Sunday)
        format.setForeground(dark ? QColor(0xFF, 0x7F, 0x50) : QColor(0xD5, 0x5E, 0x00));
    return format;
}

QTextCharFormat MissedDayDialog::dayFormat(QDate day) const
{
    QTextCharFormat format = m_calendar->weekdayTextFormat(Qt::DayOfWeek(day.dayOfWeek()));
    // A day that has a record, in bold and underlined: picking it asks before replacing.
    if (m_recorded.contains(day.toJulianDay())) {
        format.setFontWeight(QFont::Bold);
        format.setFontUnderline(true);
    }
    // A day after today cannot be picked.
    if (day > m_today)
        format.setForeground(palette().color(QPalette::Disabled, QPalette::Text));
    return format;
}

void MissedDayDialog::markPage(int year, int month)
{
    // Only the days of the page in sight: a long log costs nothing more.
    m_calendar->setDateTextFormat(QDate(), QTextCharFormat());
    const QDate first(year, month, 1);
    constexpr int kPageDays = 6 * 7;
    for (QDate day = first.addDays(-7); day < first.addDays(kPageDays); day = day.addDays(1)) {
        if (m_recorded.contains(day.toJulianDay()) || day > m_today)
            m_calendar->setDateTextFormat(day, dayFormat(day));
    }
}

void MissedDayDialog::updateHeight()
{
    if (m_heightTyped)
        return;
    // The rule as a record of that day and time would meet it; a day that
    // has a record counts its own height as the nearest.
    const NewRecord probe{m_calendar->selectedDate(), m_time->time(), 1, 0, true};
    // The probe's height of 0 leaves the height to the placement, and its weight of 1 is a filler
    // that is neither shown nor stored. One record goes in, so the first outcome is the probe's.
    const LogPlacement placement(m_log, {probe}, m_fallbackHeightCm);
    const qint64 height = placement.outcomes().constFirst().height;
    // Without a height to suggest the field is emptied, which also clears a suggestion left from
    // the day chosen before.
    m_height->setText(height > 0 ? QString::fromLatin1(HundredthsText(height)) : QString());
}

// 0 is the failure result, which works because an accepted value is at least one hundredth. The
// user has been told by then, so callers just return.
qint64 MissedDayDialog::checked(QLineEdit* field, CheckedNumber (*check)(const QString&), DataErrorKind missing)
{
    const QString text = field->text();
    const CheckedNumber number = check(text);
    // One that rounds to no hundredth is as good as none.
    const qint64 hundredths = number.error == DataErrorKind::None ? hundredthsOf(text, number.value) : 0;
    if (hundredths > 0)
        return hundredths;
    // A number can pass check and still come to 0 hundredths; it carries no error of its own, so
    // the caller's missing kind is reported.
    const DataErrorKind error = number.error == DataErrorKind::None ? missing : number.error;
    MessageBox::show(this, DataErrorTexts::kCaption, DataErrorTexts::text(error), MessageBox::Icon::Error);
    field->setFocus();
    field->selectAll();
    return 0;
}

void MissedDayDialog::OnBnClickedAdd()
{
    // In the Add's order: the weight first, then the height.
    const qint64 weightHundredths = checked(m_weight, CheckWeightText, DataErrorKind::WeightMissing);
    if (weightHundredths == 0)
        return;
    const qint64 heightHundredths = checked(m_height, CheckHeightText, DataErrorKind::HeightMissing);
    if (heightHundredths == 0)
        return;

    NewRecord record{m_calendar->selectedDate(), m_time->time(), weightHundredths, heightHundredths, false};
    if (!FarFromTrendQuestion::confirmed(this, m_log, record.day, double(weightHundredths) / 100,
                                         QString::fromLatin1(HundredthsText(weightHundredths)))) {
        m_weight->setFocus();
        m_weight->selectAll();
        return;
    }

    const LogPlacement placement(m_log, {record}, m_fallbackHeightCm);
    const LogPlacement::Outcome& outcome = placement.outcomes().constFirst();
    if (outcome.logRow >= 0) {
        if (const std::optional<LogHistory::Record> existing = m_log.record(outcome.logRow)) {
            if (!MessageBox::ask(this, kReplaceCaption, replaceQuestion(*existing))) {
                m_calendar->setFocus();
                return;
            }
            record.replacesSameDay = true;
        }
    }
    if (m_write) {
        try {
            m_write(record);
        } catch (const FolderFlushError& e) {
            // The record is in the log: the dialog's work is done, and whoever
            // opened it tells what is in doubt.
            m_flushError = e;
        } catch (const FileError& e) {
            MessageBox::show(this, kCaption, notWrittenText(record.day, e.file(), e.cause()), MessageBox::Icon::Warning);
            m_weight->setFocus();
            return;
        }
    }
    m_record = record;
    accept();
}

QString MissedDayDialog::notWrittenText(QDate day, const QString& file, const QString& cause)
{
    return QStringLiteral("%1 の記録は追加されていません。入力した内容はこのウィンドウに残っています。\n"
                          "ファイル「%2」\n%3")
        .arg(day.toString(QStringLiteral("yyyy/MM/dd")), file, cause);
}

QString MissedDayDialog::replaceQuestion(const LogHistory::Record& existing)
{
    const QString day = HistoryModel::dateText(existing.date);
    const QDate date = QDate::fromString(day, QStringLiteral("yyyy/MM/dd"));
    return QStringLiteral("%1にはすでに記録があります（%2、%3 kg）。入力した内容で上書きしますか？")
        .arg(date.isValid() ? HistoryModel::questionDateText(date) : day + u' ', QString::fromLatin1(existing.time),
             QString::fromLatin1(existing.weight));
}
