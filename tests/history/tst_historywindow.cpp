#include "ControlIds.h"
#include "DialogFont.h"
#include "DataErrorTexts.h"
#include "FarFromTrendQuestion.h"
#include "DialogFixture.h"
#include "HistoryChart.h"
#include "HistoryModel.h"
#include "HistoryWindow.h"
#include "LogChangedError.h"
#include "LogHistory.h"
#include "LogState.h"
#include "NextModal.h"
#include "RecordsFromElsewhere.h"
#include "WeightChart.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// The contrast ratio of two colours, as the Web Content Accessibility Guidelines define it.
double contrast(const QColor& a, const QColor& b)
{
    // Relative luminance, 0 for black and 1 for white. Each sRGB channel is made linear before the
    // weighted sum, because the stored values follow a gamma curve and cannot be added as they
    // are.
    const auto luminance = [](const QColor& c) {
        const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Putting the lighter colour on top makes the order of the arguments irrelevant. The result
    // runs from 1 for equal colours to 21 for black on white: 1.05 / 0.05.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The last three fields are height in cm, weight in kg and the BMI to three decimals: 61 / 1.70² =
// 21.107, and 60 / 1.70² = 20.761 for the next day. Tests join these lines into whole logs, so
// each one carries its own CRLF.
const QByteArray kYesterday = ",11,2011_10_14,07:00,170,61,21.107\r\n";
const QByteArray kToday = ",12,2011_10_15,06:58,170,60,20.761\r\n";

} // namespace

// The history window on the offscreen platform, driven through its widgets.
class TestHistoryWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // QTest calls this after each test function and, where there is a _data function, after each
    // of its rows, so every row starts without a window or a log.
    void cleanup();

    void fixOpensWindowAndNextAddSeesCorrection();
    void fixWithoutLogSaysWhy();
    void fixHandsTheMainDialogsHeight();
    void doubleClickEdits();
    void refusedEntryKeepsLogAndEditor();
    void weightFarFromTrendAsked_data();
    void weightFarFromTrendAsked();
    void focusOrder();
    void rowsNewestFirst();
    void rowsNewestFirstByDate();
    void unreadableLinesReadButStandApart_data();
    void unreadableLinesReadButStandApart();
    void longLineShowsItsStart();
    void currentCellFramed();
    void f2OnAnyColumnCorrectsTheWeight_data();
    void f2OnAnyColumnCorrectsTheWeight();
    void columnsFitTheirContent();
    void deleteAsksNamingDate_data();
    void deleteAsksNamingDate();
    void undoTakesBack();
    void redoMakesAgain_data();
    void redoMakesAgain();
    void shownAndStoredTexts_data();
    void shownAndStoredTexts();
    void trendAndChangeColumns();
    void olderRowsGetTheWholeTrend();
    void trendColumnAsTheTableReadsIt();
    void fontIsTheDesktops();
    void refusedWhenAnotherProgramWrote();
    void importToldSelectedAndTodayInView();

private:
    // The window over a scratch log, shown and active.
    HistoryWindow& open(const QByteArray& log);
    // Corrects the current cell by typing text into its editor and pressing Enter.
    void typeIntoCurrentCell(const QString& text);
    // Asked anew at each step rather than kept, because opening or closing a cell editor moves the
    // focus between the table and a line edit.
    QWidget* focused() const { return QApplication::focusWidget(); }

    QTemporaryDir m_config;
    std::unique_ptr<DialogFixture> m_ui;
    // Declared after the fixture, so that it is also destroyed before it: the window works on the
    // log in the fixture's folder.
    std::unique_ptr<HistoryWindow> m_window;
    // Checks that every change the model signals is one it really makes.
    std::unique_ptr<QAbstractItemModelTester> m_modelTester;
};

void TestHistoryWindow::initTestCase()
{
    QApplication::setApplicationName(QStringLiteral("brelvik"));
    // Before the first QSettings: the window's size and the goal go into this
    // folder, not the user's.
    QVERIFY(m_config.isValid());
    // encodeName gives the path in the file system's own encoding, which is what an environment
    // variable has to hold.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

void TestHistoryWindow::cleanup()
{
    // From the user to the used: the tester watches the window's model, and the window works on
    // the fixture's log. In the other order, each would for a moment refer to something already
    // gone. Resetting a pointer that a test never filled does nothing.
    m_modelTester.reset();
    m_window.reset();
    m_ui.reset();
    // These globals outlive the dialog, so values entered in one test would otherwise still be
    // there in the next.
    g_fHeight = g_fWeight = g_fBmi = 0;
}

HistoryWindow& TestHistoryWindow::open(const QByteArray& log)
{
    // To be called once in a test. A second call would replace the fixture while the first window
    // still stands on its log.
    m_ui = std::make_unique<DialogFixture>(log);
    m_window = std::make_unique<HistoryWindow>(m_ui->folder.logPath(), nullptr, 100);
    // In QtTest mode, a broken model rule fails the running test at the moment the model breaks
    // it, even if the test itself never looks at that signal.
    m_modelTester = std::make_unique<QAbstractItemModelTester>(
        m_window->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_window->show();
    m_window->activateWindow();
    // Only a warning, because QVERIFY leaves a function with a bare return, which does not compile
    // where a reference has to be returned. Without activation, the focus checks of the caller
    // fail next.
    if (!QTest::qWaitForWindowActive(m_window.get()))
        qWarning("the history window never became active");
    return *m_window;
}

void TestHistoryWindow::typeIntoCurrentCell(const QString& text)
{
    // F2 opens the editor and the editor takes the focus, so the focused widget is a line edit
    // only if the cell could be edited; otherwise the cast gives null. A failed QVERIFY leaves
    // just this helper and the caller runs on.
    QTest::keyClick(focused(), Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(focused());
    QVERIFY(editor);
    // The editor opens with the cell's present text. Selecting it makes the first key replace it
    // instead of adding to it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    // The change may reach the log only when the event loop next runs, so callers wait for its
    // effect with a QTRY_ macro before they compare anything else.
    QTest::keyClick(editor, Qt::Key_Return);
}

void TestHistoryWindow::fixOpensWindowAndNextAddSeesCorrection()
{
    m_ui = std::make_unique<DialogFixture>(kYesterday + kToday);
    QVERIFY(m_ui->ready());
    CbrelvikDlg& dlg = m_ui->start();

    bool seen = false;
    QTimer::singleShot(0, &dlg, [&] {
        auto* window = qobject_cast<HistoryWindow*>(QApplication::activeModalWidget());
        // Whatever happens, the window closes and the test goes on.
        const auto close = qScopeGuard([&] {
            if (window)
                QTest::keyClick(window, Qt::Key_Escape);
        });
        QVERIFY(window);
        // The offscreen platform has no window manager to activate it.
        window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), window);
        QCOMPARE(focused(), window->table());
        QCOMPARE(window->parentWidget(), &dlg);
        QVERIFY(window->isModal());
        QCOMPARE(window->windowTitle(), HistoryWindow::kCaption);
        const QPoint offCentre = window->frameGeometry().center() - dlg.frameGeometry().center();
        QVERIFY(qAbs(offCentre.x()) <= 2 && qAbs(offCentre.y()) <= 2);
        QCOMPARE(window->model()->rowCount(), 2);

        // Yesterday's weight: one row down from the newest, in the weight column.
        QTest::keyClick(focused(), Qt::Key_Down);
        QCOMPARE(window->table()->currentIndex(), window->model()->index(1, HistoryModel::WeightColumn));
        typeIntoCurrentCell(QStringLiteral("60.5"));
        QTRY_COMPARE(m_ui->folder.logBytes(), ",11,2011_10_14,07:00,170,60.5,20.934\r\n" + kToday);
        QCOMPARE(window->model()->index(1, HistoryModel::BmiColumn).data().toString(), QStringLiteral("20.9"));
        QCOMPARE(window->model()->index(1, HistoryModel::BmiColumn).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("記録ファイルの値：20.934"));
        seen = true;
    });
    QTest::keyClick(&dlg, Qt::Key_Tab); // 1000
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(focused(), dlg.control(IDC_FIX));
    QTest::keyClick(focused(), Qt::Key_Return);
    QVERIFY(seen);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(m_ui->boxes.shown.isEmpty());

    // The next Add replaces today's record of the log as it now stands.
    dlg.control<QLineEdit>(IDC_HEIGHT)->setText(QStringLiteral("170"));
    dlg.control<QLineEdit>(IDC_WEIGHT)->setText(QStringLiteral("59"));
    QTest::mouseClick(dlg.control(IDC_ADD), Qt::LeftButton);
    QCOMPARE(m_ui->folder.logBytes(),
             ",11,2011_10_14,07:00,170,60.5,20.934\r\n,12,2011_10_15,07:05,170,59,20.415\r\n");
}

void TestHistoryWindow::fixWithoutLogSaysWhy()
{
    m_ui = std::make_unique<DialogFixture>(QByteArray()); // no log at all
    QVERIFY(m_ui->ready());
    CbrelvikDlg& dlg = m_ui->start();
    // The first box comes from starting the dialog without a log; the click below has to add a
    // second one with the same text.
    QCOMPARE(m_ui->boxes.shown.size(), 1);
    // No window opens: the box says again why the log cannot be used.
    QTest::mouseClick(dlg.control(IDC_FIX), Qt::LeftButton);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(m_ui->boxes.shown.size(), 2);
    QCOMPARE(m_ui->boxes.shown[1].text, m_ui->boxes.shown[0].text);
    QCOMPARE(m_ui->boxes.shown[1].owner, &dlg);
}

// The window is a module of its own: 修正 hands it the height in the main
// dialog, for the records added in it, and the window takes that one, not
// whatever the program's state says later.
void TestHistoryWindow::fixHandsTheMainDialogsHeight()
{
    m_ui = std::make_unique<DialogFixture>(kYesterday + kToday);
    QVERIFY(m_ui->ready());
    CbrelvikDlg& dlg = m_ui->start();
    dlg.control<QLineEdit>(IDC_HEIGHT)->setText(QStringLiteral("158.5"));
    float handed = -1;
    NextModal<HistoryWindow> looking([&](HistoryWindow& window) {
        g_fHeight = 190;
        handed = window.mainDialogHeight();
    });
    QTest::mouseClick(dlg.control(IDC_FIX), Qt::LeftButton);
    QVERIFY(looking.seen());
    QCOMPARE(handed, 158.5f);
}

void TestHistoryWindow::doubleClickEdits()
{
    HistoryWindow& window = open(kYesterday + kToday);
    QTableView* table = window.table();
    const QModelIndex height = window.model()->index(1, HistoryModel::HeightColumn);
    // visualRect is in the coordinates of the viewport, so the mouse events go to the viewport and
    // not to the table.
    const QPoint at = table->visualRect(height).center();
    // A real double click starts with a plain click. The view opens an editor only if the double
    // click hits the cell that was pressed before it, so this step cannot be left out.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
    auto* editor = qobject_cast<QLineEdit*>(focused());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("170"));
    editor->selectAll();
    QTest::keyClicks(editor, "160");
    QTest::keyClick(editor, Qt::Key_Return);
    // A corrected height recalculates the BMI as a corrected weight does: 61 / 1.60² = 23.828.
    QTRY_COMPARE(m_ui->folder.logBytes(), ",11,2011_10_14,07:00,160,61,23.828\r\n" + kToday);
}

void TestHistoryWindow::refusedEntryKeepsLogAndEditor()
{
    HistoryWindow& window = open(kYesterday + kToday);
    QCOMPARE(focused(), window.table());
    typeIntoCurrentCell(QStringLiteral("60kg"));

    QTRY_COMPARE(m_ui->boxes.shown.size(), 1);
    const MessageBox::Shown box = m_ui->boxes.shown[0];
    QCOMPARE(box.owner, &window);
    QCOMPARE(box.caption, DataErrorTexts::kCaption);
    QCOMPARE(box.text, DataErrorTexts::kWeightNotNumeric);
    QCOMPARE(m_ui->folder.logBytes(), kYesterday + kToday);
    // The refused text waits in the editor, to be put right; Esc gives it up.
    auto* editor = qobject_cast<QLineEdit*>(focused());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("60kg"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QCOMPARE(focused(), window.table());
    QVERIFY(window.isVisible());
    QCOMPARE(window.model()->index(0, HistoryModel::WeightColumn).data(Qt::EditRole).toString(), QStringLiteral("60"));

    // Height: a negative one is refused too, here where the entry only warns.
    QTest::keyClick(focused(), Qt::Key_Left);
    typeIntoCurrentCell(QStringLiteral("-170"));
    QTRY_COMPARE(m_ui->boxes.shown.size(), 2);
    QCOMPARE(m_ui->boxes.shown[1].text, DataErrorTexts::kHeightNegative);
    QCOMPARE(m_ui->folder.logBytes(), kYesterday + kToday);
}

void TestHistoryWindow::weightFarFromTrendAsked_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question"); // empty: none asked
    QTest::addColumn<QByteArray>("after");

    const QString slip = u"体重 7.02 kg は、その日の移動平均 61.0 kg から大きく離れています。このまま記録しますか？"_qs;
    QTest::newRow("a slip, no") << u"7.02"_qs << false << slip << kYesterday + kToday;
    QTest::newRow("a slip, yes") << u"7.02"_qs << true << slip
                                 << kYesterday + ",12,2011_10_15,06:58,170,7.02,2.429\r\n";
    // Typed by an input method in full width: named as it is stored.
    QTest::newRow("a slip in full width") << u"７．０２"_qs << false << slip << kYesterday + kToday;
    QTest::newRow("near the trend") << u"59.5"_qs << false << QString()
                                    << kYesterday + ",12,2011_10_15,06:58,170,59.5,20.588\r\n";
    // Refused for what it is, not asked about.
    QTest::newRow("not a number") << u"7.02kg"_qs << false << QString() << kYesterday + kToday;
}

// 7.02 for 70.2 would squash the chart and swing the summary: asked first,
// naming the weight and the trend, and No keeps the log and the editor.
void TestHistoryWindow::weightFarFromTrendAsked()
{
    QFETCH(QString, typed);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    QFETCH(QByteArray, after);

    HistoryWindow& window = open(kYesterday + kToday);
    m_ui->boxes.yes = yes;
    QTest::keyClick(focused(), Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(focused());
    QVERIFY(editor);
    editor->selectAll();
    for (const QChar c : typed)
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::keyClick(editor, Qt::Key_Return);

    if (question.isEmpty()) {
        // Stored, or refused with a data error: never asked.
        QTRY_VERIFY(window.undoButton()->isEnabled() || !m_ui->boxes.shown.isEmpty());
        QCOMPARE(m_ui->folder.logBytes(), after);
        for (const MessageBox::Shown& box : m_ui->boxes.shown)
            QCOMPARE(box.icon, MessageBox::Icon::Error);
        return;
    }
    QTRY_COMPARE(m_ui->boxes.shown.size(), 1);
    QCOMPARE(m_ui->boxes.shown[0].caption, FarFromTrendQuestion::kCaption);
    QCOMPARE(m_ui->boxes.shown[0].text, question);
    QCOMPARE(m_ui->boxes.shown[0].icon, MessageBox::Icon::Question);
    QCOMPARE(m_ui->boxes.shown[0].owner, &window);
    QCOMPARE(m_ui->folder.logBytes(), after);
    if (yes) {
        QCOMPARE(focused(), window.table());
        return;
    }
    // The weight waits in the editor, to be put right.
    editor = qobject_cast<QLineEdit*>(focused());
    QVERIFY(editor);
    QCOMPARE(editor->text(), u"7.02"_qs);
}

void TestHistoryWindow::focusOrder()
{
    HistoryWindow& window = open(kYesterday + kToday);
    QCOMPARE(window.table()->accessibleName(), HistoryWindow::kTableName);
    QCOMPARE(focused(), window.table());
    // Nothing to take back yet: Tab passes 元に戻す by.
    QVERIFY(!window.undoButton()->isEnabled());
    // From 閉じる on through the chart's controls above the table, and back to it.
    RecordsFromElsewhere& elsewhere = *window.elsewhere();
    const QList<QWidget*> before =
        QList<QWidget*>{window.deleteButton(), elsewhere.addButton(), elsewhere.importButton(), window.closeButton()}
        + window.chart()->focusOrder() + QList<QWidget*>{window.table()};
    for (QWidget* next : before) {
        QTest::keyClick(focused(), Qt::Key_Tab);
        QCOMPARE(focused(), next->focusProxy() ? next->focusProxy() : next);
    }
    typeIntoCurrentCell(QStringLiteral("59"));
    QTRY_VERIFY(window.undoButton()->isEnabled());
    const QList<QWidget*> after =
        QList<QWidget*>{window.deleteButton(), window.undoButton(), elsewhere.addButton(), elsewhere.importButton(),
                        window.closeButton()}
        + window.chart()->focusOrder() + QList<QWidget*>{window.table()};
    for (QWidget* next : after) {
        QTest::keyClick(focused(), Qt::Key_Tab);
        QCOMPARE(focused(), next->focusProxy() ? next->focusProxy() : next);
    }
    // Screen readers name each control, without its mnemonic; 元に戻す says what it takes back.
    const QList<QPair<QWidget*, QString>> names = {{window.table(), QStringLiteral("記録の一覧")},
                                                   {window.deleteButton(), QStringLiteral("削除")},
                                                   {window.undoButton(), QStringLiteral("元に戻す：修正")},
                                                   {window.redoButton(), QStringLiteral("やり直す")},
                                                   {elsewhere.addButton(), QStringLiteral("記録を追加…")},
                                                   {elsewhere.importButton(), QStringLiteral("取り込む…")},
                                                   {window.closeButton(), QStringLiteral("閉じる")},
                                                   {window.chart()->saveButton(), QStringLiteral("グラフを保存…")}};
    for (const auto& [widget, name] : names)
        QCOMPARE(QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name), name);
    // Mnemonics the Japanese way, after the text.
    const QList<QPair<QPushButton*, QString>> texts = {{window.deleteButton(), QStringLiteral("削除(&D)")},
                                                       {window.undoButton(), QStringLiteral("元に戻す(&U)")},
                                                       {window.redoButton(), QStringLiteral("やり直す(&R)")},
                                                       {elsewhere.addButton(), QStringLiteral("記録を追加(&A)…")},
                                                       {elsewhere.importButton(), QStringLiteral("取り込む(&I)…")},
                                                       {window.closeButton(), QStringLiteral("閉じる(&C)")},
                                                       {window.chart()->printButton(), QStringLiteral("印刷(&P)…")},
                                                       {window.chart()->saveButton(), QStringLiteral("グラフを保存(&S)…")}};
    for (const auto& [button, text] : texts)
        QCOMPARE(button->text(), text);
    QCOMPARE(HistoryWindow::kHint, QStringLiteral("※身長か体重を選んで F2 キーかダブルクリックで修正し、Enter キーで確定してください"));
    QTest::keyClick(focused(), Qt::Key_Escape);
    QVERIFY(!window.isVisible());
}

void TestHistoryWindow::rowsNewestFirst()
{
    HistoryWindow& window = open(kYesterday + "stray,\x82\xa0\r\n" + kToday);
    const HistoryModel& model = *window.model();
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(window.splitter()->indexOf(window.chart()), 0);
    QCOMPARE(window.splitter()->indexOf(window.table()), 1);
    // The moving average: 61, then a tenth of the way to 60.
    const QStringList newest = {"2011/10/15", "06:58", "170", "60.0", "60.9", "\u22121.0", "20.8", "普通体重"};
    for (int column = 0; column < HistoryModel::ColumnCount; ++column)
        QCOMPARE(model.index(0, column).data().toString(), newest[column]);
    // A line that is no record shows its own text, greyed, and cannot be edited.
    QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("stray,あ"));
    QCOMPARE(window.table()->columnSpan(1, 0), int(HistoryModel::ColumnCount));
    QVERIFY(!(model.index(1, HistoryModel::WeightColumn).flags() & Qt::ItemIsEditable));
    QVERIFY(model.index(2, HistoryModel::WeightColumn).flags() & Qt::ItemIsEditable);
    QCOMPARE(model.headerData(HistoryModel::HeightColumn, Qt::Horizontal).toString(), QStringLiteral("身長（cm）"));

    window.selectLogRow(0);
    QCOMPARE(window.table()->currentIndex().row(), 2);
}

void TestHistoryWindow::rowsNewestFirstByDate()
{
    // Merged by hand: a late record at the start, early ones at the end.
    HistoryWindow& window = open(",20,2011_10_20,07:00,170,64,22.145\r\n" + kYesterday + kToday +
                                 ",3,2011_10_03,07:00,170,63,21.799\r\n,2,2011_10_02,07:00,170,62,21.453\r\n");
    const HistoryModel& model = *window.model();
    const auto dates = [&] {
        QStringList shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown << model.index(row, HistoryModel::DateColumn).data().toString();
        return shown;
    };
    const QStringList all = {"2011/10/20", "2011/10/15", "2011/10/14", "2011/10/03", "2011/10/02"};
    QCOMPARE(dates(), all);
    // The window opens on the newest record.
    QCOMPARE(window.table()->currentIndex().row(), 0);
    QCOMPARE(model.logRow(0), 0);
    window.selectLogRow(3);
    QCOMPARE(window.table()->currentIndex().row(), 3);

    // Deleted and taken back, the rows keep their places.
    m_ui->boxes.yes = true;
    // Log row 1 is the record of the 14th, third by date and so in table row 2.
    window.selectLogRow(1);
    QCOMPARE(window.table()->currentIndex().row(), 2);
    QTest::keyClick(focused(), Qt::Key_Delete);
    QCOMPARE(dates(), (QStringList{"2011/10/20", "2011/10/15", "2011/10/03", "2011/10/02"}));
    QCOMPARE(m_ui->folder.logBytes(), ",20,2011_10_20,07:00,170,64,22.145\r\n" + kToday +
                                          ",3,2011_10_03,07:00,170,63,21.799\r\n,2,2011_10_02,07:00,170,62,21.453\r\n");
    QTest::keyClick(focused(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(dates(), all);
    QCOMPARE(window.table()->currentIndex().row(), 2);
    // Undo puts the line back in its old place in the file, not at the end: table row 2 is log row
    // 1 again.
    QCOMPARE(model.logRow(2), 1);
}

void TestHistoryWindow::unreadableLinesReadButStandApart_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("light") << QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Text, QColor(0xe6, 0xe6, 0xe6));
    // A disabled text colour too dim to read: #505050 on #1e1e1e has a contrast of about 2.1. A
    // model that simply used the palette's disabled colour for unreadable lines would fail this
    // row.
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x50, 0x50, 0x50));
    QTest::newRow("dark") << dark;
}

void TestHistoryWindow::unreadableLinesReadButStandApart()
{
    QFETCH(QPalette, palette);
    const QPalette before = QApplication::palette();
    QApplication::setPalette(palette);
    // A failed check returns from the test at once, so the guard is what keeps the dark palette
    // from reaching the tests that follow.
    const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
    HistoryWindow& window = open(kYesterday + "メモ\r\n" + kToday);
    const QColor shown = window.model()->index(1, 0).data(Qt::ForegroundRole).value<QColor>();
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    // 4.5 is the guidelines' minimum for normal text. In the dark row, this check and the next
    // leave a band of luminance from about 0.23 to 0.51: lighter is too close to the records'
    // text, darker too close to the background.
    QVERIFY2(contrast(shown, base) >= 4.5, qPrintable(shown.name()));
    // Set apart from the records beside it.
    QVERIFY2(contrast(shown, text) >= 1.5, qPrintable(shown.name()));
    // A record sets no colour of its own and is drawn in the view's text colour.
    QVERIFY(!window.model()->index(0, 0).data(Qt::ForegroundRole).isValid());
}

void TestHistoryWindow::longLineShowsItsStart()
{
    // A paragraph pasted into the log, many times over: the row shows its start.
    const QByteArray paragraph = QStringLiteral("長い行です。").repeated(200000).toUtf8();
    HistoryWindow& window = open(kYesterday + paragraph + "\r\n" + kToday);
    const QModelIndex line = window.model()->index(1, 0);
    // Each role hands out the text by itself, so each has to be cut: the cell, the tooltip and
    // what a screen reader is given. The one character over the limit is the ellipsis.
    for (const int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::AccessibleTextRole)}) {
        const QString text = line.data(role).toString();
        QCOMPARE(text.size(), HistoryModel::kShownLineChars + 1);
        QVERIFY(text.startsWith(QStringLiteral("長い行です。長い行です。")));
        QVERIFY(text.endsWith(u'…'));
    }
    window.selectLogRow(1);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // repaint() paints at once instead of queuing an update, so the long line is really drawn
    // before the test ends.
    window.table()->viewport()->repaint();
}

void TestHistoryWindow::currentCellFramed()
{
    HistoryWindow& window = open(kYesterday + kToday);
    QTableView* table = window.table();
    QCOMPARE(focused(), table);
    const QModelIndex current = table->currentIndex();
    QCOMPARE(current, window.model()->index(0, HistoryModel::WeightColumn));
    const QImage shown = table->viewport()->grab().toImage();
    const qreal scale = shown.devicePixelRatio();
    // The grabbed image is in device pixels while cell rectangles are in logical ones. At a ratio
    // of 2, the point (10, 4) is read from pixel (20, 8).
    const auto at = [&](int x, int y) { return shown.pixelColor(QPoint(x, y) * scale); };
    const QRect cell = table->visualRect(current);
    // Inside the selected row, the current cell's edge stands out from the row.
    const QColor row = at(cell.left() + 6, cell.top() + 4);
    for (const QPoint edge : {QPoint(cell.left(), cell.center().y()), QPoint(cell.center().x(), cell.top()),
                              QPoint(cell.right(), cell.center().y()), QPoint(cell.center().x(), cell.bottom())}) {
        const QColor frame = at(edge.x(), edge.y());
        QVERIFY2(contrast(frame, row) >= 3, qPrintable(frame.name() + u' ' + row.name()));
    }
    // The cell beside it is not framed.
    const QRect beside = table->visualRect(window.model()->index(0, HistoryModel::HeightColumn));
    QCOMPARE(at(beside.left() + 1, beside.center().y()), row);
}

void TestHistoryWindow::f2OnAnyColumnCorrectsTheWeight_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("key");
    QTest::newRow("date, F2") << int(HistoryModel::DateColumn) << int(Qt::Key_F2);
    QTest::newRow("class, F2") << int(HistoryModel::ClassColumn) << int(Qt::Key_F2);
    QTest::newRow("BMI, Enter") << int(HistoryModel::BmiColumn) << int(Qt::Key_Return);
    QTest::newRow("weight, F2") << int(HistoryModel::WeightColumn) << int(Qt::Key_F2);
    QTest::newRow("height, F2: the height") << int(HistoryModel::HeightColumn) << int(Qt::Key_F2);
}

void TestHistoryWindow::f2OnAnyColumnCorrectsTheWeight()
{
    QFETCH(int, column);
    QFETCH(int, key);
    HistoryWindow& window = open(kYesterday + "メモ\r\n" + kToday);
    QTableView* table = window.table();
    table->setCurrentIndex(window.model()->index(0, column));
    QTest::keyClick(focused(), Qt::Key(key));
    auto* editor = qobject_cast<QLineEdit*>(focused());
    QVERIFY(editor);
    // Height is edited in its own column; from any other column the edit moves to the weight of
    // the same row, and the current cell moves with it.
    const int edited = column == HistoryModel::HeightColumn ? column : int(HistoryModel::WeightColumn);
    QCOMPARE(table->currentIndex(), window.model()->index(0, edited));
    QCOMPARE(editor->text(), edited == HistoryModel::HeightColumn ? u"170"_qs : u"60"_qs);
    // The number stands where it stood in the cell.
    QCOMPARE(editor->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QTest::keyClick(editor, Qt::Key_Escape);
    QCOMPARE(focused(), table);

    // A line that is no record has nothing to correct.
    table->setCurrentIndex(window.model()->index(1, 0));
    QTest::keyClick(focused(), Qt::Key(key));
    QCOMPARE(focused(), table);
    QCOMPARE(m_ui->folder.logBytes(), kYesterday + "メモ\r\n" + kToday);
}

void TestHistoryWindow::columnsFitTheirContent()
{
    HistoryWindow& window = open(kYesterday + kToday);
    QTableView* table = window.table();
    const QFontMetrics metrics(table->font());
    const QStringList widest = {u"2011/10/15"_qs,    u"06:58"_qs,       u"身長（cm）"_qs, u"体重（kg）"_qs,
                                u"移動平均（kg）"_qs, u"前回比（kg）"_qs, u"20.8"_qs,       u"肥満（4度）"_qs};
    const auto widths = [&] {
        QList<int> all;
        for (int column = 0; column < HistoryModel::ColumnCount; ++column)
            all << table->columnWidth(column);
        return all;
    };
    for (const QSize size : {QSize(760, 640), QSize(1600, 900), QSize(2400, 900)}) {
        window.resize(size);
        QTRY_COMPARE(window.size(), size);
        QCoreApplication::processEvents();
        const QList<int> now = widths();
        for (int column = 0; column < HistoryModel::ColumnCount; ++column)
            QVERIFY2(now[column] > metrics.horizontalAdvance(widest[column]), qPrintable(widest[column]));
        // 判定 takes no more than the others: its class, with some room to spare.
        QVERIFY2(now[HistoryModel::ClassColumn] < 3 * metrics.horizontalAdvance(widest[HistoryModel::ClassColumn]),
                 qPrintable(QString::number(now[HistoryModel::ClassColumn])));
    }
    // A wide window parts the columns more than a narrow one.
    window.resize(760, 640);
    QTRY_COMPARE(window.width(), 760);
    QCoreApplication::processEvents();
    const QList<int> narrow = widths();
    window.resize(1600, 640);
    QTRY_COMPARE(window.width(), 1600);
    QCoreApplication::processEvents();
    QVERIFY(widths()[HistoryModel::DateColumn] > narrow[HistoryModel::DateColumn]);
}

void TestHistoryWindow::deleteAsksNamingDate_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("downs");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QByteArray>("middle");

    QTest::newRow("record, yes") << true << 2 << "2011/10/14 07:00、61.0 kg の記録を削除します。よろしいですか？"
                                 << QByteArray("\r\n") + kToday << QByteArray();
    QTest::newRow("record, no") << false << 2 << "2011/10/14 07:00、61.0 kg の記録を削除します。よろしいですか？"
                                << kYesterday + "\r\n" + kToday << QByteArray();
    QTest::newRow("blank line") << true << 1 << "2行目の空の行を削除します。よろしいですか？" << kYesterday + kToday
                                << QByteArray();
    QTest::newRow("unreadable line") << true << 1 << "2行目の「メモ」を削除します。よろしいですか？"
                                     << kYesterday + kToday << QByteArray("メモ");
    // A pasted paragraph would make the box taller than the screen, its buttons out of reach.
    QTest::newRow("long line") << true << 1
                               << QStringLiteral("2行目の「%1…」を削除します。よろしいですか？")
                                      .arg(QStringLiteral("長い行です。").repeated(7).left(40))
                               << kYesterday + kToday << QStringLiteral("長い行です。").repeated(300).toUtf8();
}

void TestHistoryWindow::deleteAsksNamingDate()
{
    QFETCH(bool, yes);
    QFETCH(int, downs);
    QFETCH(QString, question);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, middle);
    HistoryWindow& window = open(kYesterday + middle + "\r\n" + kToday);
    m_ui->boxes.yes = yes;
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(focused(), Qt::Key_Down);
    QTest::keyClick(focused(), Qt::Key_Delete);

    QCOMPARE(m_ui->boxes.shown.size(), 1);
    QCOMPARE(m_ui->boxes.shown[0].caption, HistoryWindow::kDeleteCaption);
    QCOMPARE(m_ui->boxes.shown[0].text, question);
    QCOMPARE(m_ui->boxes.shown[0].icon, MessageBox::Icon::Question);
    QCOMPARE(m_ui->folder.logBytes(), after);
    QCOMPARE(window.model()->rowCount(), yes ? 2 : 3);
    QCOMPARE(focused(), window.table());
    // The table still needs a current cell after its row is gone, or the next arrow or Delete key
    // would have nothing to start from.
    QVERIFY(window.table()->currentIndex().isValid());
}

void TestHistoryWindow::undoTakesBack()
{
    HistoryWindow& window = open(kYesterday + kToday);
    m_ui->boxes.yes = true;
    QTest::keyClick(focused(), Qt::Key_Delete);
    QCOMPARE(m_ui->folder.logBytes(), kYesterday);
    QCOMPARE(window.model()->rowCount(), 1);

    QTest::keyClick(focused(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_ui->folder.logBytes(), kYesterday + kToday);
    QCOMPARE(window.model()->rowCount(), 2);
    QCOMPARE(window.table()->currentIndex().row(), 0);
    // The one change has been taken back, so nothing is left to undo.
    QVERIFY(!window.undoButton()->isEnabled());
}

void TestHistoryWindow::redoMakesAgain_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::newRow("Ctrl+Y") << QKeySequence(Qt::CTRL | Qt::Key_Y);
    QTest::newRow("Ctrl+Shift+Z") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
}

void TestHistoryWindow::redoMakesAgain()
{
    QFETCH(QKeySequence, key);
    HistoryWindow& window = open(kYesterday + kToday);
    m_ui->boxes.yes = true;
    const auto name = [](QWidget* button) {
        return QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
    };
    QVERIFY(!window.redoButton()->isEnabled());
    QTest::keyClick(focused(), Qt::Key_Delete);
    QCOMPARE(window.undoButton()->toolTip(), QStringLiteral("元に戻す：削除"));
    QCOMPARE(name(window.undoButton()), QStringLiteral("元に戻す：削除"));
    QTest::keyClick(focused(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_ui->folder.logBytes(), kYesterday + kToday);
    QVERIFY(window.redoButton()->isEnabled());
    QCOMPARE(window.redoButton()->toolTip(), QStringLiteral("やり直す：削除"));
    QCOMPARE(name(window.redoButton()), QStringLiteral("やり直す：削除"));
    QCOMPARE(window.undoButton()->toolTip(), QStringLiteral("元に戻す"));

    QTest::keySequence(focused(), key);
    QCOMPARE(m_ui->folder.logBytes(), kYesterday);
    QCOMPARE(window.model()->rowCount(), 1);
    QCOMPARE(window.table()->currentIndex().row(), 0);
    QCOMPARE(focused(), window.table());
    QVERIFY(!window.redoButton()->isEnabled());
    QCOMPARE(window.undoButton()->toolTip(), QStringLiteral("元に戻す：削除"));

    // A correction after taking one back leaves nothing to make again.
    QTest::keyClick(focused(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(window.redoButton()->isEnabled());
    typeIntoCurrentCell(QStringLiteral("59"));
    QTRY_COMPARE(window.undoButton()->toolTip(), QStringLiteral("元に戻す：修正"));
    QVERIFY(!window.redoButton()->isEnabled());
    QCOMPARE(window.redoButton()->toolTip(), QStringLiteral("やり直す"));
}

void TestHistoryWindow::shownAndStoredTexts_data()
{
    QTest::addColumn<QByteArray>("weight");
    QTest::addColumn<QByteArray>("bmi");
    QTest::addColumn<QString>("shownWeight");
    QTest::addColumn<QString>("shownBmi");

    QTest::newRow("whole") << QByteArray("68") << QByteArray("23.529") << "68.0" << "23.5";
    QTest::newRow("one decimal") << QByteArray("68.3") << QByteArray("23.633") << "68.3" << "23.6";
    // Rounded from the digits: 65.15 is no float's 65.1499.
    QTest::newRow("half up") << QByteArray("65.15") << QByteArray("22.543") << "65.2" << "22.5";
    QTest::newRow("just below half") << QByteArray("65.149") << QByteArray("22.55") << "65.1" << "22.6";
    QTest::newRow("leading blank") << QByteArray(" 70.25") << QByteArray("24.308") << "70.3" << "24.3";
    QTest::newRow("no BMI number") << QByteArray("60") << QByteArray("-") << "60.0" << "-";
}

void TestHistoryWindow::shownAndStoredTexts()
{
    QFETCH(QByteArray, weight);
    QFETCH(QByteArray, bmi);
    QFETCH(QString, shownWeight);
    QFETCH(QString, shownBmi);
    HistoryWindow& window = open(",1,2011_10_15,07:00,170," + weight + "," + bmi + "\r\n");
    const QModelIndex weightCell = window.model()->index(0, HistoryModel::WeightColumn);
    const QModelIndex bmiCell = window.model()->index(0, HistoryModel::BmiColumn);
    QCOMPARE(weightCell.data().toString(), shownWeight);
    QCOMPARE(weightCell.data(Qt::AccessibleTextRole).toString(), shownWeight);
    QCOMPARE(weightCell.data(Qt::ToolTipRole).toString(),
             QStringLiteral("記録ファイルの値：") + QString::fromLatin1(weight.trimmed()));
    QCOMPARE(bmiCell.data().toString(), shownBmi);
    QCOMPARE(bmiCell.data(Qt::ToolTipRole).toString(), QStringLiteral("記録ファイルの値：") + QString::fromLatin1(bmi));
    // Both right-aligned, so the decimals stand one under another.
    QCOMPARE(weightCell.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(bmiCell.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    // A correction starts from what the log holds.
    window.table()->edit(weightCell);
    auto* editor = qobject_cast<QLineEdit*>(focused());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QString::fromLatin1(weight));
    // Confirmed as it stands, it writes nothing.
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(!window.undoButton()->isEnabled());
    QCOMPARE(m_ui->folder.logBytes(), ",1,2011_10_15,07:00,170," + weight + "," + bmi + "\r\n");
}

void TestHistoryWindow::trendAndChangeColumns()
{
    // Two readings on one day count as one for the moving average; a line
    // that is no record stands between, and the change skips it.
    HistoryWindow& window = open(",1,2011_10_12,07:00,170,70,24.221\r\n"
                                 ",2,2011_10_13,07:00,170,71,24.567\r\n"
                                 "note\r\n"
                                 ",3,2011_10_14,07:00,170,69.96,24.208\r\n"
                                 ",4,2011_10_14,19:00,170,70.04,24.235\r\n");
    const HistoryModel& model = *window.model();
    const auto cell = [&](int row, int column) { return model.index(row, column).data().toString(); };
    QCOMPARE(model.headerData(HistoryModel::TrendColumn, Qt::Horizontal).toString(), QStringLiteral("移動平均（kg）"));
    QCOMPARE(model.headerData(HistoryModel::ChangeColumn, Qt::Horizontal).toString(), QStringLiteral("前回比（kg）"));
    // 70, then 70.1 after 71, then a tenth of the way to the day's mean 70.0: 70.09.
    const QStringList trend = {"70.1", "70.1", "", "70.1", "70.0"};
    // As the weights are shown: 70.0 − 70.0, 70.0 − 71.0, 71.0 − 70.0, none for the first.
    const QStringList change = {"±0.0", "\u22121.0", "", "+1.0", ""};
    for (int row = 0; row < model.rowCount(); ++row) {
        QCOMPARE(cell(row, HistoryModel::TrendColumn), trend[row]);
        QCOMPARE(cell(row, HistoryModel::ChangeColumn), change[row]);
        QVERIFY(!(model.index(row, HistoryModel::TrendColumn).flags() & Qt::ItemIsEditable));
        QVERIFY(!(model.index(row, HistoryModel::ChangeColumn).flags() & Qt::ItemIsEditable));
    }
    // A deletion changes the rows around it.
    m_ui->boxes.yes = true;
    QTest::keyClick(focused(), Qt::Key_Delete);
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(cell(0, HistoryModel::TrendColumn), QStringLiteral("70.1")); // 70.09 toward 69.96
    QCOMPARE(cell(0, HistoryModel::ChangeColumn), QStringLiteral("\u22121.0"));
}

void TestHistoryWindow::olderRowsGetTheWholeTrend()
{
    // Three years, one record a month at 80 kg, then a last year at 60 kg:
    // the oldest rows' moving average comes from the whole log, not the last
    // two years alone.
    QByteArray log;
    int number = 1;
    for (QDate day(2008, 1, 1); day < QDate(2011, 1, 1); day = day.addMonths(1))
        log += QStringLiteral(",%1,%2,07:00,170,80,27.682\r\n").arg(number++).arg(day.toString(u"yyyy_MM_dd")).toLatin1();
    for (QDate day(2011, 1, 1); day <= QDate(2011, 12, 1); day = day.addMonths(1))
        log += QStringLiteral(",%1,%2,07:00,170,60,20.761\r\n").arg(number++).arg(day.toString(u"yyyy_MM_dd")).toLatin1();
    HistoryWindow& window = open(log);
    const HistoryModel& model = *window.model();
    QCOMPARE(model.index(model.rowCount() - 1, HistoryModel::TrendColumn).data().toString(), QStringLiteral("80.0"));
    QCOMPARE(model.index(model.rowCount() - 2, HistoryModel::TrendColumn).data().toString(), QStringLiteral("80.0"));
    QCOMPARE(model.index(0, HistoryModel::TrendColumn).data().toString(), QStringLiteral("60.0"));
}

void TestHistoryWindow::trendColumnAsTheTableReadsIt()
{
    // The window's table takes its moving averages from the chart's trend:
    // each row shows what the table reads from the log by itself, before the
    // whole log is in the chart, once it is, and after a change of the log.
    // Three years, a record a month; then days with two records, a line that
    // is no record, a record out of date order and one of a weight beyond any number.
    QByteArray log;
    int number = 1;
    const auto add = [&](QDate day, const char* time, const char* kg) {
        log += QStringLiteral(",%1,%2,%3,170,%4,20.761\r\n")
                   .arg(number++)
                   .arg(day.toString(u"yyyy_MM_dd"), QLatin1String(time), QLatin1String(kg))
                   .toLatin1();
    };
    for (QDate day(2008, 1, 1); day < QDate(2011, 1, 1); day = day.addMonths(1))
        add(day, "07:00", "80");
    for (QDate day(2011, 9, 1); day <= QDate(2011, 10, 15); day = day.addDays(1)) {
        add(day, "07:00", day.day() % 3 == 0 ? "61.3" : "60.85");
        if (day.day() % 4 == 0)
            add(day, "21:00", "61.05");
    }
    log += "note\r\n";
    add(QDate(2011, 9, 20), "12:00", "59.95");
    add(QDate(2011, 10, 16), "07:00", "1e999");
    add(QDate(2011, 10, 17), "07:00", "60.25");

    const auto readAlone = [](const QString& path) {
        LogHistory history(path);
        history.read();
        const HistoryModel model(history);
        QStringList trends;
        for (int row = 0; row < model.rowCount(); ++row)
            trends << model.index(row, HistoryModel::TrendColumn).data().toString();
        return trends;
    };
    const auto shown = [](const HistoryModel& model, int rows) {
        QStringList trends;
        for (int row = 0; row < rows; ++row)
            trends << model.index(row, HistoryModel::TrendColumn).data().toString();
        return trends;
    };
    m_ui = std::make_unique<DialogFixture>(log);
    const QString path = m_ui->folder.logPath();
    const QStringList alone = readAlone(path);
    {
        // Before the first paint the chart holds the end of the log: the rows at the top.
        HistoryWindow window(path, nullptr, 100);
        QVERIFY(!window.chart()->holdsWholeLog());
        QCOMPARE(shown(*window.model(), 30), alone.first(30));
    }
    HistoryWindow& window = open(log);
    const QString opened = m_ui->folder.logPath();
    QTRY_VERIFY(window.chart()->holdsWholeLog());
    const HistoryModel& model = *window.model();
    QCOMPARE(shown(model, model.rowCount()), alone);
    QVERIFY(alone.contains(QString())); // the note and the weight beyond any number show none
    QVERIFY(alone.constLast() == QStringLiteral("80.0"));

    // A correction, and taking it back.
    window.model()->correct(5, LogHistory::Field::Weight, QStringLiteral("64.4"));
    QCoreApplication::processEvents();
    QCOMPARE(shown(model, model.rowCount()), readAlone(opened));
    QVERIFY(shown(model, model.rowCount()) != alone);
    window.model()->undo();
    QCoreApplication::processEvents();
    QCOMPARE(shown(model, model.rowCount()), alone);
}

void TestHistoryWindow::fontIsTheDesktops()
{
    HistoryWindow& window = open(kYesterday + kToday);
    const QFont desktop = DialogFont::desktop();
    QCOMPARE(window.font(), desktop);
    QVERIFY(window.font().pointSizeF() >= DialogFont::kLeastPoints);
    // No second size beside it: the table, its header, the buttons.
    for (QWidget* part : {static_cast<QWidget*>(window.table()), static_cast<QWidget*>(window.table()->horizontalHeader()),
                          static_cast<QWidget*>(window.deleteButton())}) {
        QCOMPARE(part->font().family(), desktop.family());
        QCOMPARE(part->font().pointSizeF(), desktop.pointSizeF());
    }
    // Rows as tall as the font needs.
    QVERIFY(window.table()->verticalHeader()->defaultSectionSize() > QFontMetrics(desktop).height());
}

void TestHistoryWindow::refusedWhenAnotherProgramWrote()
{
    HistoryWindow& window = open(kYesterday);
    // Another copy of the program adds today's record while the window is open.
    m_ui->folder.writeLog(kYesterday + kToday);
    typeIntoCurrentCell(QStringLiteral("60.5"));

    QTRY_COMPARE(m_ui->boxes.shown.size(), 1);
    QCOMPARE(m_ui->boxes.shown[0].text, LogChangedError(m_ui->folder.logPath()).shownText());
    QCOMPARE(m_ui->folder.logBytes(), kYesterday + kToday);
    // The table shows the log as it now is.
    QCOMPARE(window.model()->rowCount(), 2);
    QCOMPARE(window.model()->index(0, HistoryModel::TimeColumn).data().toString(), QStringLiteral("06:58"));
    // The keyboard carries on where it was: in the table, on a row to correct or delete.
    QCOMPARE(focused(), window.table());
    // Yesterday's record, the one being corrected, now below today's.
    QCOMPARE(window.table()->currentIndex().row(), 1);
    QCOMPARE(window.table()->currentIndex().column(), int(HistoryModel::WeightColumn));
    QVERIFY(window.deleteButton()->isEnabled());
}

void TestHistoryWindow::importToldSelectedAndTodayInView()
{
    // A record a day from New Year's Day to the 15th of October, but for the
    // first two days of March.
    QByteArray log;
    int number = 0;
    for (QDate day(2011, 1, 1); day <= QDate(2011, 10, 15); day = day.addDays(1)) {
        if (day != QDate(2011, 3, 1) && day != QDate(2011, 3, 2))
            log += QStringLiteral(",%1,%2,07:00,170,60,20.761\r\n").arg(++number).arg(day.toString(u"yyyy_MM_dd"_qs)).toLatin1();
    }
    HistoryWindow& window = open(log);
    WeightChart& chart = *window.chart()->chart();
    chart.showRange(WeightChart::Range::Quarter);
    QVERIFY(window.importedLabel()->isHidden());

    // Two days the log lacks, and one it has, taken in as an import writes them.
    const QList<NewRecord> records = {
        {QDate(2011, 3, 1), QTime(7, 0), 6010, 17000, false},
        {QDate(2011, 3, 2), QTime(7, 0), 6020, 17000, false},
        {QDate(2011, 5, 10), QTime(7, 0), 6030, 17000, true},
    };
    const LogHistory::PutResult result = window.model()->put(records, 0);
    window.showImported(result);

    QVERIFY(window.importedLabel()->isVisible());
    QCOMPARE(window.importedLabel()->text(), u"3件を取り込みました（上書き 1件）。「元に戻す」で取り消せます。"_qs);
    // Thousands separated as the locale writes them.
    QCOMPARE(HistoryWindow::importedText(1200, 0), QLocale().toString(1200) + u"件を取り込みました。「元に戻す」で取り消せます。"_qs);
    // Every row written is selected, the newest of the log current.
    QList<qsizetype> selected;
    for (const QModelIndex& row : window.table()->selectionModel()->selectedRows())
        selected << window.model()->logRow(row.row());
    std::sort(selected.begin(), selected.end());
    QList<qsizetype> written = result.rows;
    std::sort(written.begin(), written.end());
    QCOMPARE(selected, written);
    QCOMPARE(window.model()->logRow(window.table()->currentIndex().row()), written.constLast());
    // The chart keeps the range chosen, up to today's record, though the
    // rows written lie months before it.
    QCOMPARE(chart.activeRange(), std::optional<WeightChart::Range>(WeightChart::Range::Quarter));
    QCOMPARE(chart.lastShownDate(), QDate(2011, 10, 15));

    // Until the next change.
    QTest::mouseClick(window.undoButton(), Qt::LeftButton);
    QVERIFY(window.importedLabel()->isHidden());
    QCOMPARE(m_ui->folder.logBytes(), log);
}

// Makes the QApplication that the widgets need and runs the test slots. As the class is declared
// in a .cpp file, its moc output has to be included after it.
QTEST_MAIN(TestHistoryWindow)
#include "tst_historywindow.moc"
