#include "Clock.h"
#include "DialogFixture.h"
#include "ControlIds.h"
#include "EventGuard.h"
#include "LogState.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <stdexcept>

// The main window as the user meets it: its controls, its keys, its start-up
// text and the guard that keeps errors from closing it.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void controlsInTemplateOrder();
    void tabOrderAndStartFocus();
    void layoutKeepsProportionsAndFitsTexts();
    void resizingMovesNoControl();
    void accessibleNamesTellFieldsApart();
    void keys_data();
    void keys();
    void tabThenEnterPressesAdd();
    void startupTextFromClock();
    void guardShowsErrors_data();
    void guardShowsErrors();
    void guardedHandlerLeavesDialogOpen();

private:
    std::unique_ptr<DialogFixture> m_ui;
    CbrelvikDlg* m_dlg = nullptr;
    MessageBox::Recorder* m_boxes = nullptr;
};

void TestMainWindow::initTestCase()
{
    QApplication::setApplicationName(QStringLiteral("brelvik"));
}

void TestMainWindow::init()
{
    m_ui = std::make_unique<DialogFixture>();
    QVERIFY(m_ui->ready());
    m_dlg = &m_ui->start();
    m_boxes = &m_ui->boxes;
}

void TestMainWindow::cleanup()
{
    m_ui.reset();
    m_dlg = nullptr;
    m_boxes = nullptr;
    g_fHeight = g_fWeight = g_fBmi = 0;
}

void TestMainWindow::controlsInTemplateOrder()
{
    QCOMPARE(m_dlg->windowTitle(), QStringLiteral("brelvik\u3000Ver1.00"));
    const QList<int> ids = {IDCANCEL, -1, 1000, -1, -1, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009,
                            -1, -1, -1, -1, -1, -1, -1, 1010, -1, -1, -1};
    const auto& controls = m_dlg->templateControls();
    QCOMPARE(controls.size(), ids.size());
    for (qsizetype i = 0; i < ids.size(); ++i)
        QCOMPARE(controls[i]->property("controlId").toInt(), ids[i]);

    QCOMPARE(m_dlg->control<QPushButton>(IDCANCEL)->text(), QStringLiteral("閉じる"));
    QCOMPARE(m_dlg->control<QPushButton>(IDC_ADD)->text(), QStringLiteral("追加、または上書き"));
    QCOMPARE(m_dlg->control<QPushButton>(IDC_EXPORT)->text(), QStringLiteral("CSVファイルを生成する"));
    QCOMPARE(m_dlg->control<QPushButton>(IDC_FIX)->text(), QStringLiteral("修正"));
    QVERIFY(m_dlg->control(IDC_FIX)->isVisible());
    QVERIFY(m_dlg->control<QLineEdit>(IDC_NOW)->isReadOnly());
    QVERIFY(!m_dlg->control<QLineEdit>(IDC_NOW)->hasFrame());
    for (int id : {IDC_WEIGHT_SHOWN, IDC_HEIGHT_SHOWN, IDC_BMI_SHOWN})
        QVERIFY(m_dlg->control<QLineEdit>(id)->isReadOnly());
    QVERIFY(!m_dlg->control<QLineEdit>(IDC_WEIGHT)->isReadOnly());
    QVERIFY(!m_dlg->control<QLineEdit>(IDC_HEIGHT)->isReadOnly());
    auto* pr = m_dlg->control<QPlainTextEdit>(IDC_PR_TEXT);
    QVERIFY(pr->isReadOnly());
    QCOMPARE(pr->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(pr->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(pr->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // No push button is the default, and none becomes it by taking the focus.
    for (auto* button : m_dlg->findChildren<QPushButton*>()) {
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
}

void TestMainWindow::tabOrderAndStartFocus()
{
    QCOMPARE(QApplication::focusWidget(), m_dlg->control(IDCANCEL));
    const QList<int> order = {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, IDCANCEL};
    for (int id : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->property("controlId").toInt(), id);
    }
}

void TestMainWindow::layoutKeepsProportionsAndFitsTexts()
{
    QVERIFY(m_dlg->textsFit());
    const DialogUnits& units = m_dlg->units();
    QVERIFY(units.scale() >= 1.0);
    const auto& controls = m_dlg->templateControls();
    const auto& designed = DialogTemplate::mainDialog().controls;
    for (qsizetype i = 0; i < controls.size(); ++i)
        QCOMPARE(controls[i]->geometry(), units.toPixels(designed[i].rect));
    QCOMPARE(m_dlg->size(), units.toPixels(QSize(338, 287)));

    // A larger font gives larger units: the layout follows the font.
    const double before = units.unitX();
    QFont big = m_dlg->font();
    big.setPointSize(18);
    m_dlg->setFont(big);
    QVERIFY(m_dlg->units().unitX() > 1.5 * before);
    QVERIFY(m_dlg->textsFit());
}

void TestMainWindow::resizingMovesNoControl()
{
    const QRect add = m_dlg->control(IDC_ADD)->geometry();
    m_dlg->resize(m_dlg->size() + QSize(120, 80));
    QTest::qWait(1);
    QCOMPARE(m_dlg->control(IDC_ADD)->geometry(), add);
}

void TestMainWindow::accessibleNamesTellFieldsApart()
{
    QSet<QString> names;
    for (int id : {1000, 1001, 1002, 1005, 1006, 1007, 1008}) {
        const QString name = m_dlg->control(id)->accessibleName();
        QVERIFY2(!name.isEmpty(), qPrintable(QString::number(id)));
        names.insert(name);
    }
    QCOMPARE(names.size(), 7);
    QVERIFY(m_dlg->control(IDC_HEIGHT)->accessibleName().contains(QStringLiteral("身長")));
    QVERIFY(m_dlg->control(IDC_WEIGHT)->accessibleName().contains(QStringLiteral("体重")));
}

void TestMainWindow::keys_data()
{
    QTest::addColumn<int>("focusId");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");

    QTest::newRow("enter on close at start") << int(IDCANCEL) << int(Qt::Key_Return) << int(QDialog::Rejected);
    QTest::newRow("enter in weight") << int(IDC_WEIGHT) << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("keypad enter in height") << int(IDC_HEIGHT) << int(Qt::Key_Enter) << int(QDialog::Accepted);
    QTest::newRow("enter in promotion text") << int(IDC_PR_TEXT) << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("enter in read-only field") << int(IDC_BMI_SHOWN) << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("enter on link") << int(IDC_LINK) << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("escape in weight") << int(IDC_WEIGHT) << int(Qt::Key_Escape) << int(QDialog::Rejected);
    QTest::newRow("escape on add") << int(IDC_ADD) << int(Qt::Key_Escape) << int(QDialog::Rejected);
}

void TestMainWindow::keys()
{
    QFETCH(int, focusId);
    QFETCH(int, key);
    QFETCH(int, result);
    QWidget* target = m_dlg->control(focusId);
    target->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);
    QSignalSpy finished(m_dlg, &QDialog::finished);
    QTest::keyClick(target, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(m_dlg->result(), result);
    QVERIFY(!m_dlg->isVisible());
    QVERIFY(m_boxes->shown.isEmpty()); // closing saves nothing and asks nothing
}

void TestMainWindow::tabThenEnterPressesAdd()
{
    // From the weight field, Tab reaches the add button; Enter then adds.
    auto* weight = m_dlg->control<QLineEdit>(IDC_WEIGHT);
    weight->setFocus();
    QTest::keyClicks(weight, QStringLiteral("60"));
    QTest::keyClick(weight, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_dlg->control(IDC_ADD));
    QSignalSpy finished(m_dlg, &QDialog::finished);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(finished.size(), 0);
    QVERIFY(m_dlg->isVisible());
    // The add ran: no height yet, so it stops after showing the weight.
    QCOMPARE(m_dlg->control<QLineEdit>(IDC_WEIGHT_SHOWN)->text(), QStringLiteral("60"));
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown[0].text, CbrelvikDlg::kHeightMissing);

    // The close button is a push button too: Enter presses it.
    m_dlg->control(IDCANCEL)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(m_dlg->result(), int(QDialog::Rejected));
}

void TestMainWindow::startupTextFromClock()
{
    QCOMPARE(m_dlg->control<QLineEdit>(IDC_NOW)->text(), QStringLiteral("2011年10月15日\u300007時05分"));
    // The text stays as at start-up, whatever the clock says later.
    Clock::setFixed(QDateTime(QDate(2011, 10, 16), QTime(0, 1)));
    QTest::qWait(1);
    QCOMPARE(m_dlg->control<QLineEdit>(IDC_NOW)->text(), QStringLiteral("2011年10月15日\u300007時05分"));
    QVERIFY(!m_dlg->windowIcon().isNull());
}

void TestMainWindow::guardShowsErrors_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("file error names file and cause")
        << 0 << QStringLiteral("ファイル「/data/brelvik.csv」を処理できませんでした。\nファイルが見つかりません。");
    QTest::newRow("internet error") << 1 << QStringLiteral("インターネットの処理でエラーが発生しました。\nエラー: 12007\n名前を解決できません。");
    QTest::newRow("other exception") << 2 << EventGuard::unexpectedErrorText();
    QTest::newRow("not even an exception") << 3 << EventGuard::unexpectedErrorText();
    QTest::newRow("out of memory") << 4 << EventGuard::outOfMemoryText();
}

void TestMainWindow::guardShowsErrors()
{
    QFETCH(int, kind);
    QFETCH(QString, expected);
    bool restRan = false;
    const bool ok = EventGuard::run(m_dlg, [&] {
        switch (kind) {
        case 0:
            throw FileError(QStringLiteral("/data/brelvik.csv"), QStringLiteral("ファイルが見つかりません。"));
        case 1:
            throw InternetError(12007, QStringLiteral("名前を解決できません。"));
        case 2:
            throw std::runtime_error("boom");
        case 3:
            throw 42;
        default:
            throw std::bad_alloc();
        }
        restRan = true;
    });
    QVERIFY(!ok);
    QVERIFY(!restRan);
    QCOMPARE(m_boxes->shown.size(), 1);
    const MessageBox::Shown& box = m_boxes->shown[0];
    QCOMPARE(box.caption, QStringLiteral("brelvik"));
    QCOMPARE(box.icon, MessageBox::Icon::Error);
    QCOMPARE(box.owner.data(), m_dlg);
    QCOMPARE(box.text, expected);
    QVERIFY(m_dlg->isVisible());
}

void TestMainWindow::guardedHandlerLeavesDialogOpen()
{
    // A handler's own failure never reaches Qt: typing a bad height only
    // shows its message and the dialog goes on.
    auto* height = m_dlg->control<QLineEdit>(IDC_HEIGHT);
    height->setFocus();
    QTest::keyClick(height, Qt::Key_Minus);
    QCOMPARE(m_boxes->shown.size(), 1);
    QVERIFY(m_dlg->isVisible());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
