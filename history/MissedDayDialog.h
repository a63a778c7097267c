#pragma once

#include "FolderFlushError.h"
#include "LogHistory.h"
#include "NewRecord.h"

#include <QDate>
#include <QDialog>
#include <QSet>
#include <QTextCharFormat>

#include <functional>
#include <optional>

class QCalendarWidget;
class QLineEdit;
class QPushButton;
class QTimeEdit;

// 「記録を追加…」: a day the main dialog's Add missed, typed in afterwards.
// The day is picked on a calendar that ends today; the dialog opens on the
// latest day up to yesterday without a record, at 07:00, with the height the
// log's rule gives that day and no weight. 追加 checks the entries with the
// Add's checks and messages, asks about a weight far from the trend as a
// correction does, and asks before the record of a day that has one is
// replaced (いいえ the default). The record is written before the dialog
// closes: whatever it refuses, is told no or the write refuses (the log
// changed meanwhile), the dialog stays open with what was typed, to be put
// right or given up.
//
// The calendar marks the days that have a record, draws Saturday in blue and
// Sunday in red, and greys the days after today.
class MissedDayDialog : public QDialog
{
    Q_OBJECT
public:
    // log is only read; fallbackHeightCm is the main dialog's height, the
    // last step of the height rule (0 for none).
    MissedDayDialog(const LogHistory& log, QDate today, float fallbackHeightCm, QWidget* owner = nullptr);

    // Writes a record into the log; a FileError when that is refused. The
    // dialog then says why and stays open.
    using Writer = std::function<void(const NewRecord&)>;
    void setWriter(Writer write) { m_write = std::move(write); }

    // The record to put into the log, once the dialog is accepted (and, with
    // a writer, written).
    const NewRecord& record() const { return m_record; }
    // Set when the record was written but its folder could not be flushed.
    const std::optional<FolderFlushError>& flushError() const { return m_flushError; }

    QCalendarWidget* calendar() const { return m_calendar; }
    QTimeEdit* timeEdit() const { return m_time; }
    QLineEdit* heightEdit() const { return m_height; }
    QLineEdit* weightEdit() const { return m_weight; }
    QPushButton* addButton() const { return m_add; }

    // The day the dialog opens on: yesterday, or else the latest day before
    // it that has no record.
    static QDate firstMissingDay(const LogHistory& log, QDate today);
    // The calendar's text for a day: a weekday's colour, a day with a record
    // marked, a day after today greyed.
    QTextCharFormat dayFormat(QDate day) const;
    static QTextCharFormat weekdayFormat(Qt::DayOfWeek day, const QPalette& palette);

    void OnBnClickedAdd();

    // The dialog's own texts.
    static const QString kCaption;
    static const QString kReplaceCaption;
    // The question before the record of that day is replaced.
    static QString replaceQuestion(const LogHistory::Record& existing);
    // The write of the record for day was refused: what the log's file said.
    static QString notWrittenText(QDate day, const QString& file, const QString& cause);

private:
    void markPage(int year, int month);
    // The height the log's rule gives a record of the chosen day and time,
    // shown until a height is typed.
    void updateHeight();
    // The number in field in hundredths, checked by check as the Add checks
    // it; else 0, once the data error is told in its box and the keyboard is
    // back on field.
    qint64 checked(QLineEdit* field, CheckedNumber (*check)(const QString&), DataErrorKind missing);

    const LogHistory& m_log;
    float m_fallbackHeightCm = 0;
    QCalendarWidget* m_calendar = nullptr;
    QTimeEdit* m_time = nullptr;
    QLineEdit* m_height = nullptr;
    QLineEdit* m_weight = nullptr;
    QPushButton* m_add = nullptr;
    bool m_heightTyped = false;
    QDate m_today;
    QSet<qint64> m_recorded;
    NewRecord m_record;
    Writer m_write;
    std::optional<FolderFlushError> m_flushError;
};
