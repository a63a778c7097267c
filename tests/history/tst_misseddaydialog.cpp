/*
 * Drives the dialog for adding a forgotten day, either built directly on a history read from a
 * temporary log or opened through the history window by click or key. What the dialog shows, the
 * recorded message boxes and the exact bytes of the log are then compared. Each test starts with
 * the clock held at one date and a fresh recorder of message boxes, and the tests that go through
 * the window first call open(), which fills the folder and window members the later checks use. A
 * dialog opened through the window is handled in a NextModal callback, which has to be in place
 * before the click or key that opens it.
 */
#include "Clock.h"
#include "DataErrorTexts.h"
#include "DialogFont.h"
#include "FarFromTrendQuestion.h"
#include "HistoryChart.h"
#include "HistoryModel.h"
#include "HistoryWindow.h"
#include "LogChangedError.h"
#include "LogFolderFixture.h"
#include "LogHistory.h"
#include "LogState.h"
#include "MessageBox.h"
#include "MissedDayDialog.h"
#include "NextModal.h"
#include "RecordsFromElsewhere.h"
#include "WeightChart.h"

#include <QCalendarWidget>
#include <QTableView>
#include <QToolButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>

#include <memory>

// 「記録を追加…」 in the history window: a day the Add missed, typed in
// afterwards and put into the log by its one rule.

namespace {

// A Sunday. The clock is held at this date, so "yesterday" is 15 October in every test.
const QDate kToday(2011, 10, 16);

// A row ends with height in cm, weight in kg and BMI: 61 / (1.70 × 1.70) = 21.107. With the row
// below, it leaves the 14th free between two records and today without one.
const QByteArray k13 = ",1,2011_10_13,07:00,170,61,21.107\r\n";
const QByteArray k15 = ",2,2011_10_15,06:58,170,60,20.761\r\n";

} // namespace

// Qt Test runs the private slots as tests and feeds each one the rows of the slot with the same
// name plus _data. init() and cleanup() run around every such row, so no row sees the window or
// log of another.
class TestMissedDayDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensOnMissedDay_data();
    void opensOnMissedDay();
    void refusesAsTheAddDoes_data();
    void refusesAsTheAddDoes();
    void addsInOrderSelectsAndUndoes();
    void askedBeforeWriting_data();
    void askedBeforeWriting();
    void refusedWriteKeepsWhatWasTyped();
    void insertKeyOpensIt();
    void enterPressesTheFocusedButton();
    void calendarMarksDays();
    void fontIsTheDesktops();

private:
    // The reference stays good until cleanup() destroys the window or open() is called again.
    HistoryWindow& open(const QByteArray& log);
    // Presses 「記録を追加…」 and, in the dialog, types weight for day, then presses 追加.
    bool addThroughWindow(QDate day, const QString& weight, const std::function<void(MissedDayDialog&)>& after = {});

    QTemporaryDir m_config;
    // Holds what the message boxes would have shown, in order, and the answer to give to a
    // question. It must exist before a test can cause a box.
    std::unique_ptr<MessageBox::Recorder> m_boxes;
    std::unique_ptr<LogFolderFixture> m_folder;
    std::unique_ptr<HistoryWindow> m_window;
};

void TestMissedDayDialog::initTestCase()
{
    // The chart's goal is read from here, not from the user's own settings.
    QVERIFY(m_config.isValid());
    // Set once before the first test, so that it is in place by the time a window is built.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

void TestMissedDayDialog::init()
{
    // Eight in the morning, later than the 07:00 the dialog offers.
    Clock::setFixed(QDateTime(kToday, QTime(8, 0)));
    m_boxes = std::make_unique<MessageBox::Recorder>();
}

void TestMissedDayDialog::cleanup()
{
    // The window goes first, since it was built on a log inside the folder that the next line
    // removes.
    m_window.reset();
    m_folder.reset();
    m_boxes.reset();
    Clock::reset();
    // A global, so a height left by one test would otherwise carry over into the next.
    g_fHeight = 0;
}

HistoryWindow& TestMissedDayDialog::open(const QByteArray& log)
{
    // The log must be on disk before the window is built on its path.
    m_folder = std::make_unique<LogFolderFixture>(log);
    m_window = std::make_unique<HistoryWindow>(m_folder->logPath(), nullptr, 100);
    m_window->show();
    m_window->activateWindow();
    // Only a warning, because QVERIFY returns without a value and cannot be used in a function
    // that returns a reference. Tests that check the focus fail by themselves if the window is not
    // active.
    if (!QTest::qWaitForWindowActive(m_window.get()))
        qWarning("the history window never became active");
    return *m_window;
}

bool TestMissedDayDialog::addThroughWindow(QDate day, const QString& weight,
                                           const std::function<void(MissedDayDialog&)>& after)
{
    // Captures by reference are fine here, since the callback runs before this function returns.
    // The after hook runs once the click on 追加 has been dealt with, while the dialog object still
    // exists, so it can look at whether the dialog closed.
    NextModal<MissedDayDialog> typing([&](MissedDayDialog& dialog) {
        dialog.calendar()->setSelectedDate(day);
        dialog.weightEdit()->setText(weight);
        QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
        if (after)
            after(dialog);
    });
    QTest::mouseClick(m_window->elsewhere()->addButton(), Qt::LeftButton);
    // False means that no dialog came up, in which case nothing was typed and the checks after it
    // would mean nothing.
    return typing.seen();
}

void TestMissedDayDialog::opensOnMissedDay_data()
{
    // The log and mainHeight go in; the day and height are what the dialog should offer. A record
    // before the offered day gives the height first, then a later record, then mainHeight, and a
    // mainHeight of 0 leaves the field empty.
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<float>("mainHeight");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("height");

    QTest::newRow("yesterday without a record: yesterday, the later record's height")
        << QByteArray(",1,2011_10_16,07:00,172,60,20.281\r\n") << 0.0f << kToday.addDays(-1) << "172";
    QTest::newRow("yesterday recorded: the day before, the earlier record's height")
        << QByteArray(",1,2011_10_13,07:00,168,61,21.613\r\n,2,2011_10_15,06:58,172,60,20.281\r\n") << 0.0f
        << QDate(2011, 10, 14) << "168";
    QTest::newRow("days in a row recorded: the first before them")
        << QByteArray(",1,2011_10_13,07:00,170,61,21.107\r\n,2,2011_10_14,07:00,170,61,21.107\r\n"
                      ",3,2011_10_15,07:00,170,61,21.107\r\n")
        << 0.0f << QDate(2011, 10, 12) << "170";
    // The unit in a logged height is dropped when it is offered, though the same text typed into
    // the field is refused as not numeric.
    QTest::newRow("a height typed with its unit") << QByteArray(",1,2011_10_13,07:00,170cm,61,21.107\r\n") << 0.0f
                                                  << kToday.addDays(-1) << "170";
    // 165.5 is exact in a float, so it comes back as the same text.
    QTest::newRow("empty log: the main dialog's height") << QByteArray("") << 165.5f << kToday.addDays(-1) << "165.5";
    QTest::newRow("no height anywhere") << QByteArray("") << 0.0f << kToday.addDays(-1) << "";
}

void TestMissedDayDialog::opensOnMissedDay()
{
    QFETCH(QByteArray, log);
    QFETCH(float, mainHeight);
    QFETCH(QDate, day);
    QFETCH(QString, height);
    LogFolderFixture folder(log);
    LogHistory history(folder.logPath());
    // The dialog picks its day and height from the history while it is being built, so the records
    // have to be read first.
    history.read();
    MissedDayDialog dialog(history, kToday, mainHeight);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("記録の追加"));
    QCOMPARE(dialog.calendar()->selectedDate(), day);
    // The same for every row, even for the empty log and for the one whose last record is at
    // 06:58: the time is not taken from the records.
    QCOMPARE(dialog.timeEdit()->time(), QTime(7, 0));
    QCOMPARE(dialog.heightEdit()->text(), height);
    QVERIFY(dialog.weightEdit()->text().isEmpty());
    // Nothing after today can be picked.
    QCOMPARE(dialog.calendar()->maximumDate(), kToday);
    // Asking for the 17th ends on the 16th, so a date set from code is held to the limit as well.
    dialog.calendar()->setSelectedDate(kToday.addDays(1));
    QCOMPARE(dialog.calendar()->selectedDate(), kToday);
    // Each field has a name a screen reader says.
    QCOMPARE(dialog.calendar()->accessibleName(), QStringLiteral("日付"));
    QCOMPARE(dialog.timeEdit()->accessibleName(), QStringLiteral("時刻"));
    QCOMPARE(dialog.heightEdit()->accessibleName(), QStringLiteral("身長（cm）"));
    QCOMPARE(dialog.weightEdit()->accessibleName(), QStringLiteral("体重（kg）"));
}

void TestMissedDayDialog::refusesAsTheAddDoes_data()
{
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("onWeight"); // the field the keyboard is put back on

    QTest::newRow("no weight") << "170" << "" << DataErrorTexts::kWeightMissing << true;
    QTest::newRow("weight 0") << "170" << "0" << DataErrorTexts::kWeightMissing << true;
    // Counted as no weight at all, like an empty field or 0, and not as a number out of range.
    QTest::newRow("weight below a hundredth") << "170" << "0.001" << DataErrorTexts::kWeightMissing << true;
    QTest::newRow("weight not a number") << "170" << "6o" << DataErrorTexts::kWeightNotNumeric << true;
    QTest::newRow("weight negative") << "170" << "-60" << DataErrorTexts::kWeightNegative << true;
    // Both fields are wrong here. The weight is checked first, so its message is the one shown.
    QTest::newRow("weight first") << "abc" << "abc" << DataErrorTexts::kWeightNotNumeric << true;
    QTest::newRow("no height") << "" << "60" << DataErrorTexts::kHeightMissing << false;
    QTest::newRow("height not a number") << "170cm" << "60" << DataErrorTexts::kHeightNotNumeric << false;
    QTest::newRow("height negative") << "-170" << "60" << DataErrorTexts::kHeightNegative << false;
}

void TestMissedDayDialog::refusesAsTheAddDoes()
{
    QFETCH(QString, height);
    QFETCH(QString, weight);
    QFETCH(QString, message);
    QFETCH(bool, onWeight);
    LogFolderFixture folder(k13 + k15);
    LogHistory history(folder.logPath());
    history.read();
    MissedDayDialog dialog(history, kToday, 0);
    dialog.show();
    dialog.activateWindow();
    // Without an active window QApplication::focusWidget() is null and the focus check below could
    // not pass.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.heightEdit()->setText(height);
    dialog.weightEdit()->setText(weight);
    QTest::mouseClick(dialog.addButton(), Qt::LeftButton);

    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown[0].caption, DataErrorTexts::kCaption);
    QCOMPARE(m_boxes->shown[0].text, message);
    QCOMPARE(m_boxes->shown[0].icon, MessageBox::Icon::Error);
    // Still open, with what was typed, the keyboard on what to put right.
    QVERIFY(dialog.isVisible());
    // Rejected is also the result a dialog starts with, so this shows that it was not accepted,
    // and the visibility check above shows that it was not closed.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.weightEdit()->text(), weight);
    QCOMPARE(QApplication::focusWidget(), onWeight ? dialog.weightEdit() : dialog.heightEdit());
    QCOMPARE(folder.logBytes(), k13 + k15);
}

void TestMissedDayDialog::addsInOrderSelectsAndUndoes()
{
    HistoryWindow& window = open(k13 + k15);
    // The default day, the 14th, between the two records: placed between
    // them, the record behind renumbered, every other byte kept.
    NextModal<MissedDayDialog> typing([&](MissedDayDialog& dialog) {
        QCOMPARE(dialog.calendar()->selectedDate(), QDate(2011, 10, 14));
        // Typed key by key and ended with Return, to show that Enter in the weight field adds the
        // record without a click on 追加.
        QTest::keyClicks(dialog.weightEdit(), QStringLiteral("60.5"));
        QTest::keyClick(dialog.weightEdit(), Qt::Key_Return);
    });
    QTest::mouseClick(window.elsewhere()->addButton(), Qt::LeftButton);
    QVERIFY(typing.seen());
    QVERIFY(m_boxes->shown.isEmpty());
    // The new row takes number 2 and the 15th moves from 2 to 3. Its BMI is 60.5 / 2.89 = 20.934,
    // with the height of 170 taken over from the 13th.
    const QByteArray added = k13 + ",2,2011_10_14,07:00,170,60.5,20.934\r\n,3,2011_10_15,06:58,170,60,20.761\r\n";
    QCOMPARE(m_folder->logBytes(), added);

    // The new row is selected, and its dot in the chart.
    const int current = window.table()->currentIndex().row();
    // Rows in the table need not be in the order of the log, so the selected row is translated
    // first. Log rows count from 0, so 1 is the second record.
    QCOMPARE(window.model()->logRow(current), 1);
    QCOMPARE(window.model()->index(current, HistoryModel::DateColumn).data().toString(), QStringLiteral("2011/10/14"));
    QCOMPARE(window.chart()->chart()->markedRow(), 1);
    QCOMPARE(window.focusWidget(), window.table());

    // 元に戻す takes it back whole, numbers and all.
    QVERIFY(window.undoButton()->isEnabled());
    QTest::mouseClick(window.undoButton(), Qt::LeftButton);
    // The 15th must have its old number 2 back, not just lose the row before it.
    QCOMPARE(m_folder->logBytes(), k13 + k15);
    QCOMPARE(window.model()->rowCount(), 2);
}

void TestMissedDayDialog::askedBeforeWriting_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QByteArray>("log"); // afterwards

    const QDate d14(2011, 10, 14);
    const QDate d15(2011, 10, 15);
    // Held against the trend up to the day before: that of the 13th, 61 kg.
    const QString far = FarFromTrendQuestion::text(QStringLiteral("7.02"), 61);
    const QString replace =
        QStringLiteral("2011年10月15日（土）にはすでに記録があります（06:58、60 kg）。入力した内容で上書きしますか？");
    QTest::newRow("far from the trend, no: nothing written")
        << d14 << "7.02" << false << FarFromTrendQuestion::kCaption << far << k13 + k15;
    QTest::newRow("far from the trend, yes: written")
        << d14 << "7.02" << true << FarFromTrendQuestion::kCaption << far
        << k13 + ",2,2011_10_14,07:00,170,7.02,2.429\r\n,3,2011_10_15,06:58,170,60,20.761\r\n";
    QTest::newRow("a day with a record, no (the default): nothing written")
        << d15 << "59" << false << QStringLiteral("記録の上書き") << replace << k13 + k15;
    // The new row keeps number 2 but takes the dialog's 07:00 in place of 06:58, and its BMI
    // becomes 59 / 2.89 = 20.415. 59 kg is near enough to the trend that the overwrite is the one
    // question asked.
    QTest::newRow("a day with a record, yes: replaced, its number kept")
        << d15 << "59" << true << QStringLiteral("記録の上書き") << replace
        << k13 + ",2,2011_10_15,07:00,170,59,20.415\r\n";
}

void TestMissedDayDialog::askedBeforeWriting()
{
    QFETCH(QDate, day);
    QFETCH(QString, weight);
    QFETCH(bool, yes);
    QFETCH(QString, caption);
    QFETCH(QString, question);
    QFETCH(QByteArray, log);
    open(k13 + k15);
    // Set before the dialog opens, as the question is answered while 追加 is being pressed.
    m_boxes->yes = yes;
    bool stayed = false;
    // Visibility is noted inside the callback, since the dialog is not to be relied on after the
    // click that opened it returns.
    QVERIFY(addThroughWindow(day, weight, [&](MissedDayDialog& dialog) { stayed = dialog.isVisible(); }));
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown[0].caption, caption);
    QCOMPARE(m_boxes->shown[0].text, question);
    // Told no, the dialog stays with what was typed.
    QCOMPARE(stayed, !yes);
    QCOMPARE(m_folder->logBytes(), log);
    // After a yes the selection must be on the day just written, whether its row was inserted or
    // replaced.
    if (yes)
        QCOMPARE(m_window->model()->record(m_window->table()->currentIndex().row())->day, day);
}

void TestMissedDayDialog::refusedWriteKeepsWhatWasTyped()
{
    HistoryWindow& window = open(k13 + k15);
    const QByteArray k16 = ",3,2011_10_16,07:10,170,60.2,20.830\r\n";
    const QDate d14(2011, 10, 14);
    bool stayed = false;
    NextModal<MissedDayDialog> typing([&](MissedDayDialog& dialog) {
        dialog.calendar()->setSelectedDate(d14);
        // Differs from the 07:00 offered, so a dialog that filled its fields again after the
        // refusal would be noticed.
        dialog.timeEdit()->setTime(QTime(6, 45));
        dialog.weightEdit()->setText(QStringLiteral("60.5"));
        // Another copy of brelvik adds today's record while this one is typed.
        m_folder->writeLog(k13 + k15 + k16);
        // The history was read before the log changed on disk, so this press must write nothing
        // rather than overwrite the record of the 16th.
        QTest::mouseClick(dialog.addButton(), Qt::LeftButton);

        // Told why, and still open with everything as typed.
        QCOMPARE(m_boxes->shown.size(), 1);
        QCOMPARE(m_boxes->shown[0].caption, MissedDayDialog::kCaption);
        // The expected text is put together from the day, the path and the cause of the same
        // error, so a refusal for another reason would not match.
        QCOMPARE(m_boxes->shown[0].text,
                 MissedDayDialog::notWrittenText(d14, m_folder->logPath(), LogChangedError(m_folder->logPath()).cause()));
        QCOMPARE(m_boxes->shown[0].owner, &dialog);
        QCOMPARE(m_boxes->shown[0].icon, MessageBox::Icon::Warning);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.calendar()->selectedDate(), d14);
        QCOMPARE(dialog.timeEdit()->time(), QTime(6, 45));
        QCOMPARE(dialog.weightEdit()->text(), QStringLiteral("60.5"));
        QCOMPARE(m_folder->logBytes(), k13 + k15 + k16);
        // Reached only if the checks above passed: a failed QCOMPARE returns from the callback,
        // not from the test.
        stayed = true;

        // Pressed again, it goes into the log as it is now.
        QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    });
    QTest::mouseClick(window.elsewhere()->addButton(), Qt::LeftButton);
    QVERIFY(typing.seen());
    QVERIFY(stayed);
    // Still the one box from the refusal, so the second press went through without a message or a
    // question.
    QCOMPARE(m_boxes->shown.size(), 1);
    // The 14th goes in as number 2, and both records behind it move up: the 15th to 3 and the
    // 16th, written meanwhile, from 3 to 4.
    QCOMPARE(m_folder->logBytes(), k13 + ",2,2011_10_14,06:45,170,60.5,20.934\r\n,3,2011_10_15,06:58,170,60,20.761\r\n"
                                   ",4,2011_10_16,07:10,170,60.2,20.830\r\n");
    QCOMPARE(window.model()->logRow(window.table()->currentIndex().row()), 1);
}

void TestMissedDayDialog::insertKeyOpensIt()
{
    HistoryWindow& window = open(k13 + k15);
    // The table has the focus as soon as the window opens, so Insert works without a click first.
    QCOMPARE(QApplication::focusWidget(), window.table());
    NextModal<MissedDayDialog> seen([](MissedDayDialog& dialog) {
        // The weight is what is left to type.
        QCOMPARE(dialog.focusWidget(), dialog.weightEdit());
    });
    QTest::keyClick(window.table(), Qt::Key_Insert);
    QVERIFY(seen.seen());
    // Opening the dialog by itself writes nothing.
    QCOMPARE(m_folder->logBytes(), k13 + k15);
}

void TestMissedDayDialog::enterPressesTheFocusedButton()
{
    HistoryWindow& window = open(k13 + k15);
    QPushButton* add = window.elsewhere()->addButton();
    add->setFocus();
    bool cancelled = false;
    NextModal<MissedDayDialog> giveUp([&](MissedDayDialog& dialog) {
        // With a valid weight on the free 14th, an Enter that reached 追加 would write a record and
        // change the log checked at the end.
        dialog.weightEdit()->setText(QStringLiteral("60.5"));
        // On キャンセル, Enter gives up, though 追加 is the default.
        auto* cancel = dialog.findChildren<QPushButton*>().constLast();
        QCOMPARE(cancel->text(), QStringLiteral("キャンセル"));
        cancel->setFocus();
        QTest::keyClick(cancel, Qt::Key_Return);
        cancelled = !dialog.isVisible() && dialog.result() == QDialog::Rejected;
    });
    // Return is tried on both sides: here it has to open the dialog, and inside the callback it
    // has to close it.
    QTest::keyClick(add, Qt::Key_Return);
    QVERIFY(giveUp.seen());
    QVERIFY(cancelled);
    QCOMPARE(m_folder->logBytes(), k13 + k15);
}

void TestMissedDayDialog::calendarMarksDays()
{
    // The September record is there for the change of month at the end; it is outside the page the
    // calendar opens on.
    LogFolderFixture folder(",0,2011_09_10,07:00,170,62,21.453\r\n" + k13 + k15);
    LogHistory history(folder.logPath());
    history.read();
    MissedDayDialog dialog(history, kToday, 0);
    QCalendarWidget& calendar = *dialog.calendar();
    // A day counts as marked only when it is both bold and underlined.
    const auto marked = [&](QDate day) {
        const QTextCharFormat format = calendar.dateTextFormat(day);
        return format.fontWeight() == QFont::Bold && format.fontUnderline();
    };
    QVERIFY(marked(QDate(2011, 10, 13)));
    QVERIFY(marked(QDate(2011, 10, 15)));
    QVERIFY(!marked(QDate(2011, 10, 14)));
    QVERIFY(!marked(kToday));
    // Saturday in blue, Sunday in red, also on a day with a record.
    const QColor saturday = calendar.weekdayTextFormat(Qt::Saturday).foreground().color();
    const QColor sunday = calendar.weekdayTextFormat(Qt::Sunday).foreground().color();
    // Compared by channel, so the exact shades may change as long as one is more blue and the
    // other more red.
    QVERIFY(saturday.blue() > saturday.red());
    QVERIFY(sunday.red() > sunday.blue());
    // Makes sure that the date used below is both a Saturday and a day with a record, so the mark
    // is shown not to replace the weekday's colour.
    QCOMPARE(QDate(2011, 10, 15).dayOfWeek(), int(Qt::Saturday));
    QCOMPARE(calendar.dateTextFormat(QDate(2011, 10, 15)).foreground().color(), saturday);
    // The days after today greyed, as they cannot be picked.
    const QColor greyed = dialog.palette().color(QPalette::Disabled, QPalette::Text);
    // The next day, the last of the month and a day in November, so the greying does not stop at
    // the end of the month.
    for (const QDate day : {kToday.addDays(1), QDate(2011, 10, 31), QDate(2011, 11, 5)})
        QCOMPARE(calendar.dateTextFormat(day).foreground().color(), greyed);
    QVERIFY(calendar.dateTextFormat(kToday).foreground().color() != greyed);
    // Another month's records once it is shown.
    QVERIFY(!marked(QDate(2011, 9, 10)));
    // The check before this line shows that marks are not set for the whole log at once; changing
    // the page is what brings in those of September.
    calendar.setCurrentPage(2011, 9);
    QVERIFY(marked(QDate(2011, 9, 10)));
}

void TestMissedDayDialog::fontIsTheDesktops()
{
    LogFolderFixture folder(k13);
    LogHistory history(folder.logPath());
    history.read();
    MissedDayDialog dialog(history, kToday, 0);
    const QFont desktop = DialogFont::desktop();
    QCOMPARE(dialog.font(), desktop);
    // The desktop's font as given by DialogFont is the one compared above, so it has to meet the
    // lower limit too.
    QVERIFY(dialog.font().pointSizeF() >= DialogFont::kLeastPoints);
    // The calendar's days, its header and its month buttons in the same size.
    QList<QWidget*> parts = {dialog.calendar(), dialog.calendar()->findChild<QTableView*>(), dialog.weightEdit()};
    for (QToolButton* button : dialog.calendar()->findChildren<QToolButton*>())
        parts << button;
    for (QWidget* part : parts) {
        QVERIFY(part);
        // Family and size are compared rather than whole fonts, which leaves a part free to differ
        // in weight.
        QCOMPARE(part->font().family(), desktop.family());
        QCOMPARE(part->font().pointSizeF(), desktop.pointSizeF());
    }
}

// Creates the QApplication the widgets need. The .moc include after it is required because a class
// with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestMissedDayDialog)
#include "tst_misseddaydialog.moc"
