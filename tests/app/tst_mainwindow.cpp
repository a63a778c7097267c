#include "Clock.h"
#include "DataErrorTexts.h"
#include "DialogFixture.h"
#include "ControlIds.h"
#include "EventGuard.h"
#include "FileCause.h"
#include "LogState.h"
#include "StartupSteps.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionGroupBox>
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
    void largerFontStillFits();
    void resizingMovesNoControl();
    void accessibleNamesTellFieldsApart();
    void keys_data();
    void keys();
    void tabThenEnterPressesAdd();
    void startupTextFromClock_data();
    void startupTextFromClock();
    void failingHandlerLeavesDialogOpen();
    void startUpTellsItsStepsInOrder();
    void startUpZeroIsSelected_data();
    void startUpZeroIsSelected();

private:
    void restart(const QDateTime& clock);
    // Every text of the dialog, drawn with its control's font, inside it.
    void verifyTextsFit();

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

void TestMainWindow::verifyTextsFit()
{
    for (QWidget* w : m_dlg->templateControls()) {
        if (w->isHidden())
            continue;
        const QFontMetrics metrics(w->font());
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            const QRect needed = metrics.boundingRect(button->rect(), Qt::AlignCenter | Qt::TextShowMnemonic,
                                                      button->text());
            QVERIFY2(button->rect().adjusted(2, 1, -2, -1).contains(needed), qPrintable(button->text()));
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            const QRect room = label->contentsRect();
            const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0)
                | Qt::TextShowMnemonic;
            const QRect needed = metrics.boundingRect(room, flags, label->text());
            QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(), qPrintable(label->text()));
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            QStyleOptionGroupBox option;
            option.initFrom(box);
            option.text = box->title();
            option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                             QStyle::SC_GroupBoxLabel, box);
            // Styles may draw the title in bold: measured so, it still fits
            // between where the style starts it and the box's right edge.
            QFont bold = box->font();
            bold.setBold(true);
            const int advance = qMax(metrics.horizontalAdvance(box->title()),
                                     QFontMetrics(bold).horizontalAdvance(box->title()));
            QVERIFY2(title.left() >= 0 && title.left() + advance <= box->width(), qPrintable(box->title()));
        } else if (auto* edit = qobject_cast<QLineEdit*>(w); edit && !edit->text().isEmpty()) {
            // QLineEdit keeps two pixels of its own on each side of the text.
            const int room = edit->contentsRect().width() - 4;
            QVERIFY2(metrics.horizontalAdvance(edit->text()) <= room, qPrintable(edit->text()));
            QVERIFY2(metrics.height() <= edit->contentsRect().height(), qPrintable(edit->text()));
        }
    }
}

void TestMainWindow::layoutKeepsProportionsAndFitsTexts()
{
    verifyTextsFit();
    // Every control stands where the template puts it, at one scale for all:
    // the dialog's own size gives the pixels per unit in each direction.
    const DialogTemplate& designed = DialogTemplate::mainDialog();
    const double perUnitX = double(m_dlg->width()) / designed.size.width();
    const double perUnitY = double(m_dlg->height()) / designed.size.height();
    QVERIFY(perUnitX > 1 && perUnitY > 1);
    const auto& controls = m_dlg->templateControls();
    for (qsizetype i = 0; i < controls.size(); ++i) {
        const QRect units = designed.controls[i].rect;
        const QRect pixels = controls[i]->geometry();
        const QString where = QString::number(i) + u' ' + designed.controls[i].text;
        QVERIFY2(qAbs(pixels.left() - units.left() * perUnitX) <= 1.5, qPrintable(where));
        QVERIFY2(qAbs(pixels.top() - units.top() * perUnitY) <= 1.5, qPrintable(where));
        QVERIFY2(qAbs(pixels.left() + pixels.width() - (units.left() + units.width()) * perUnitX) <= 1.5,
                 qPrintable(where));
        QVERIFY2(qAbs(pixels.top() + pixels.height() - (units.top() + units.height()) * perUnitY) <= 1.5,
                 qPrintable(where));
    }
}

void TestMainWindow::largerFontStillFits()
{
    // A larger font gives a larger dialog, and its texts still fit.
    const QSize before = m_dlg->size();
    QFont big = m_dlg->font();
    big.setPointSize(18);
    m_dlg->setFont(big);
    QVERIFY(m_dlg->width() > 1.5 * before.width());
    QVERIFY(m_dlg->height() > 1.5 * before.height());
    verifyTextsFit();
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

namespace {

constexpr int kAdds = -1; // the outcome of a key that adds and leaves the window open

} // namespace

void TestMainWindow::keys_data()
{
    QTest::addColumn<bool>("weightTyped");
    QTest::addColumn<int>("focusId");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("outcome"); // kAdds, or how the dialog ends

    const int accepted = int(QDialog::Accepted);
    const int rejected = int(QDialog::Rejected);
    const int ret = int(Qt::Key_Return);
    const int enter = int(Qt::Key_Enter); // the keypad's
    const int esc = int(Qt::Key_Escape);
    // A weight typed and Enter in either entry field: the weight is recorded.
    QTest::newRow("weight typed, Return in weight") << true << int(IDC_WEIGHT) << ret << kAdds;
    QTest::newRow("weight typed, keypad Enter in weight") << true << int(IDC_WEIGHT) << enter << kAdds;
    QTest::newRow("weight typed, Return in height") << true << int(IDC_HEIGHT) << ret << kAdds;
    QTest::newRow("weight typed, keypad Enter in height") << true << int(IDC_HEIGHT) << enter << kAdds;
    // Nothing typed: a quick start and close still works.
    QTest::newRow("weight empty, Return in weight") << false << int(IDC_WEIGHT) << ret << accepted;
    QTest::newRow("weight empty, keypad Enter in weight") << false << int(IDC_WEIGHT) << enter << accepted;
    QTest::newRow("weight empty, Return in height") << false << int(IDC_HEIGHT) << ret << accepted;
    // A push button with the focus is pressed, whatever is typed.
    QTest::newRow("weight typed, Return on add") << true << int(IDC_ADD) << ret << kAdds;
    QTest::newRow("weight typed, keypad Enter on add") << true << int(IDC_ADD) << enter << kAdds;
    QTest::newRow("weight typed, Return on close") << true << int(IDCANCEL) << ret << rejected;
    QTest::newRow("weight empty, Return on close") << false << int(IDCANCEL) << ret << rejected;
    // Outside the entry fields Enter closes, as the framework's OK does.
    QTest::newRow("weight typed, Return in promotion text") << true << int(IDC_PR_TEXT) << ret << accepted;
    QTest::newRow("weight typed, Return in read-only field") << true << int(IDC_BMI_SHOWN) << ret << accepted;
    QTest::newRow("weight typed, keypad Enter on link") << true << int(IDC_LINK) << enter << accepted;
    // Escape always closes, and saves nothing.
    QTest::newRow("weight typed, Esc in weight") << true << int(IDC_WEIGHT) << esc << rejected;
    QTest::newRow("weight typed, Esc in height") << true << int(IDC_HEIGHT) << esc << rejected;
    QTest::newRow("weight typed, Esc on add") << true << int(IDC_ADD) << esc << rejected;
    QTest::newRow("weight empty, Esc in weight") << false << int(IDC_WEIGHT) << esc << rejected;
}

void TestMainWindow::keys()
{
    QFETCH(bool, weightTyped);
    QFETCH(int, focusId);
    QFETCH(int, key);
    QFETCH(int, outcome);
    // Typed as a user would, into an empty log: today's height, then the weight.
    auto* height = m_dlg->control<QLineEdit>(IDC_HEIGHT);
    height->setFocus();
    height->selectAll();
    QTest::keyClicks(height, QStringLiteral("170"));
    if (weightTyped) {
        auto* weight = m_dlg->control<QLineEdit>(IDC_WEIGHT);
        weight->setFocus();
        QTest::keyClicks(weight, QStringLiteral("60"));
    }
    QWidget* target = m_dlg->control(focusId);
    target->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);

    QSignalSpy finished(m_dlg, &QDialog::finished);
    QTest::keyClick(target, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QVERIFY(m_boxes->shown.isEmpty());
    if (outcome == kAdds) {
        QCOMPARE(m_ui->folder.logBytes(), QByteArray(",1,2011_10_15,07:05,170,60,20.761\r\n"));
        QCOMPARE(m_dlg->control<QLineEdit>(IDC_BMI_SHOWN)->text(), QStringLiteral("20.761"));
        // The window stays as it was, ready for a correction.
        QCOMPARE(finished.size(), 0);
        QVERIFY(m_dlg->isVisible());
        QCOMPARE(QApplication::focusWidget(), target);
    } else {
        QCOMPARE(finished.size(), 1);
        QCOMPARE(m_dlg->result(), outcome);
        QVERIFY(!m_dlg->isVisible());
        QCOMPARE(m_ui->folder.logBytes(), QByteArray("")); // closing saves nothing
    }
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
    QCOMPARE(m_boxes->shown[0].text, DataErrorTexts::kHeightMissing);

    // The close button is a push button too: Enter presses it.
    m_dlg->control(IDCANCEL)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(m_dlg->result(), int(QDialog::Rejected));
}

void TestMainWindow::restart(const QDateTime& clock)
{
    m_dlg = nullptr;
    m_boxes = nullptr;
    m_ui.reset();
    m_ui = std::make_unique<DialogFixture>();
    QVERIFY(m_ui->ready());
    Clock::setFixed(clock);
    m_dlg = &m_ui->start();
    m_boxes = &m_ui->boxes;
}

void TestMainWindow::startupTextFromClock_data()
{
    QTest::addColumn<QDateTime>("clock");
    QTest::addColumn<QString>("shown");
    QTest::newRow("morning, padded") << QDateTime(QDate(2011, 10, 5), QTime(7, 5, 12))
                                     << QStringLiteral("2011年10月05日\u300007時05分");
    QTest::newRow("evening") << QDateTime(QDate(2000, 12, 28), QTime(20, 58, 59))
                             << QStringLiteral("2000年12月28日\u300020時58分");
    QTest::newRow("midnight") << QDateTime(QDate(2012, 1, 1), QTime(0, 0))
                              << QStringLiteral("2012年01月01日\u300000時00分");
}

void TestMainWindow::startupTextFromClock()
{
    QFETCH(QDateTime, clock);
    QFETCH(QString, shown);
    restart(clock);
    QCOMPARE(m_dlg->control<QLineEdit>(IDC_NOW)->text(), shown);
    QVERIFY(!m_dlg->windowIcon().isNull());

    // Later events read the clock again, and the start-up text stays.
    const QDateTime later = clock.addDays(1).addSecs(3600);
    Clock::setFixed(later);
    m_dlg->control<QLineEdit>(IDC_HEIGHT)->setText(QStringLiteral("170"));
    m_dlg->control<QLineEdit>(IDC_WEIGHT)->setText(QStringLiteral("60"));
    QTest::mouseClick(m_dlg->control(IDC_ADD), Qt::LeftButton);
    QVERIFY(m_ui->folder.logBytes().startsWith(",1," + later.toString(QStringLiteral("yyyy_MM_dd,HH:mm,")).toLatin1()));
    QCOMPARE(m_dlg->control<QLineEdit>(IDC_NOW)->text(), shown);
}

void TestMainWindow::startUpZeroIsSelected_data()
{
    QTest::addColumn<bool>("click");
    QTest::addColumn<bool>("typedFirst");

    QTest::newRow("clicked") << true << false;
    QTest::newRow("tabbed") << false << false;
    // Once the field has been typed in, a click places the cursor as in any field.
    QTest::newRow("typed in before, clicked") << true << true;
}

void TestMainWindow::startUpZeroIsSelected()
{
    QFETCH(bool, click);
    QFETCH(bool, typedFirst);
    // An empty log: the start-up puts "0" in the height field.
    auto* height = m_dlg->control<QLineEdit>(IDC_HEIGHT);
    QCOMPARE(height->text(), QStringLiteral("0"));
    if (typedFirst) {
        height->setFocus();
        QTest::keyClick(height, Qt::Key_End);
        QTest::keyClicks(height, QStringLiteral("5"));
        QTest::keyClick(height, Qt::Key_Backspace);
        QCOMPARE(height->text(), QStringLiteral("0"));
        m_dlg->control(IDCANCEL)->setFocus();
    }
    if (click)
        QTest::mouseClick(height, Qt::LeftButton);
    else
        height->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), height);
    QCOMPARE(height->selectedText(), typedFirst ? QString() : QStringLiteral("0"));
    if (typedFirst)
        return;
    QTest::keyClicks(height, QStringLiteral("170"));
    QCOMPARE(height->text(), QStringLiteral("170"));
    // The Add records 170, not 0170.
    auto* weight = m_dlg->control<QLineEdit>(IDC_WEIGHT);
    weight->setFocus();
    QTest::keyClicks(weight, QStringLiteral("60"));
    m_dlg->control<QPushButton>(IDC_ADD)->click();
    QCOMPARE(m_ui->folder.logBytes(), QByteArray(",1,2011_10_15,07:05,170,60,20.761\r\n"));
}

void TestMainWindow::failingHandlerLeavesDialogOpen()
{
    // A real handler fails half-way, reached through the event table: the log
    // went away after start-up, so the Add cannot record.
    auto* height = m_dlg->control<QLineEdit>(IDC_HEIGHT);
    height->setText(QStringLiteral("170"));
    m_dlg->control<QLineEdit>(IDC_WEIGHT)->setText(QStringLiteral("60"));
    QVERIFY(QFile::remove(m_ui->folder.logPath()));
    QTest::mouseClick(m_dlg->control(IDC_ADD), Qt::LeftButton);
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown[0].icon, MessageBox::Icon::Error);
    QVERIFY2(m_boxes->shown[0].text.contains(FileCause::notFound()), qPrintable(m_boxes->shown[0].text));
    // It ran up to the failing step, and the dialog goes on.
    QCOMPARE(m_dlg->control<QLineEdit>(IDC_BMI_SHOWN)->text(), QStringLiteral("20.761"));
    QVERIFY(m_dlg->isVisible());

    m_ui->folder.writeLog("");
    QTest::mouseClick(m_dlg->control(IDC_ADD), Qt::LeftButton);
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_ui->folder.logBytes(), QByteArray(",1,2011_10_15,07:05,170,60,20.761\r\n"));
}

// The start-up benchmark's table of steps reads them from this hook: each
// once, in the order the dialog passes them, those of making it first.
void TestMainWindow::startUpTellsItsStepsInOrder()
{
    struct Recorder : StartupSteps {
        QStringList steps;
        void reached(const char* step) override { steps.append(QString::fromLatin1(step)); }
    };
    m_dlg = nullptr;
    m_boxes = nullptr;
    m_ui.reset();
    m_ui = std::make_unique<DialogFixture>(",1,2011_10_14,07:00,170,60,20.761\r\n");
    QVERIFY(m_ui->ready());
    QStringList steps;
    {
        Recorder recorder;
        m_dlg = &m_ui->start();
        steps = recorder.steps;
    }
    m_boxes = &m_ui->boxes;
    QCOMPARE(steps, QStringList({QStringLiteral("font loaded"), QStringLiteral("controls made"),
                                 QStringLiteral("texts measured"), QStringLiteral("promotion panel"),
                                 QStringLiteral("log's tail")}));
    QCOMPARE(m_dlg->control<QLineEdit>(IDC_HEIGHT)->text(), QStringLiteral("170"));
    QVERIFY(m_boxes->shown.isEmpty());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
