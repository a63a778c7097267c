/*
 * Starts the dialog with a text page and a link page served by the fixture, then checks what the
 * panel shows and what a click on the link does. UrlOpener::Recorder notes the addresses handed
 * over for opening and gives the answer set in its opens flag, while the fixture's recorder
 * collects the message boxes. Most of the tests go through start(); the two about an unreachable
 * or absent server build the fixture themselves, because they must redirect it before the dialog
 * starts.
 */
#include "ControlIds.h"
#include "DialogFixture.h"
#include "PromoPagesFixture.h"
#include "PromoState.h"
#include "UrlOpener.h"

#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>

#include <memory>

// The promotion panel of the main window, fed from loopback servers.
class TestPromoPanel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void textShownInRows();
    void linkIsBlueOthersAreNot();
    void clickOpensOnlyWebPages_data();
    void clickOpensOnlyWebPages();
    void unopenedAddressCanBeCopied();
    void refusedFetchesWarnAndStartUpGoesOn();
    void noServerNoWordAndNoLink();

private:
    void start(const QByteArray& text, const QByteArray& link);

    // Declared before m_ui and so destroyed after it: the recorder outlives the dialog even
    // without cleanup().
    std::unique_ptr<UrlOpener::Recorder> m_opened;
    std::unique_ptr<DialogFixture> m_ui;
    CbrelvikDlg* m_dlg = nullptr;
    MessageBox::Recorder* m_boxes = nullptr;
};

void TestPromoPanel::initTestCase()
{
    QApplication::setApplicationName(QStringLiteral("brelvik"));
}

void TestPromoPanel::init()
{
    // In place before any dialog exists, so each click on the link ends in this recorder.
    m_opened = std::make_unique<UrlOpener::Recorder>();
}

void TestPromoPanel::cleanup()
{
    // The fixture goes before the recorder, the reverse of the order in which they were made. The
    // two pointers lead into the fixture and are cleared with it.
    m_ui.reset();
    m_dlg = nullptr;
    m_boxes = nullptr;
    m_opened.reset();
}

// Builds the fixture with both page bodies and starts the dialog at once. A test that has to
// change the server in between cannot use it.
void TestPromoPanel::start(const QByteArray& text, const QByteArray& link)
{
    m_ui = std::make_unique<DialogFixture>(QByteArray(""), text, link);
    QVERIFY(m_ui->ready());
    m_dlg = &m_ui->start();
    m_boxes = &m_ui->boxes;
}

void TestPromoPanel::textShownInRows()
{
    // The page holds backslash, r, backslash, n as four written characters, and these become the
    // row break. The real line feed further on is removed, which joins the last two parts.
    start(QByteArrayLiteral("毎日の体重を\\r\\n記録しましょう。\nここまで一行"), QByteArray());
    QCOMPARE(m_dlg->control<QPlainTextEdit>(IDC_PR_TEXT)->toPlainText(),
             QStringLiteral("毎日の体重を\n記録しましょう。ここまで一行"));
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestPromoPanel::linkIsBlueOthersAreNot()
{
    start(QByteArray(), QByteArray());
    const QColor blue(0x00, 0x00, 0xFF);
    auto* link = m_dlg->control<QLabel>(IDC_LINK);
    QCOMPARE(link->text(), QStringLiteral("ここをクリック！"));
    QCOMPARE(link->palette().color(QPalette::WindowText), blue);
    for (QWidget* w : m_dlg->templateControls()) {
        // Checking the other labels shows that the blue was given to the link alone and not to a
        // palette they share.
        if (w != link && qobject_cast<QLabel*>(w))
            QCOMPARE_NE(w->palette().color(QPalette::WindowText), blue);
    }
}

void TestPromoPanel::clickOpensOnlyWebPages_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("opens"); // what the desktop's opener answers
    QTest::addColumn<QString>("opened");
    // The line end after the address is cut off before the address is opened.
    QTest::newRow("http with line break") << QByteArray("http://127.0.0.1:8930/pr/brelvik/index.html\r\n") << true
                                          << "http://127.0.0.1:8930/pr/brelvik/index.html";
    // The opener answers no, but the address has still been handed to it, so it is expected in the
    // record.
    QTest::newRow("no opener installed") << QByteArray("https://127.0.0.1:8930/pr/brelvik/ページ.html") << false
                                         << "https://127.0.0.1:8930/pr/brelvik/ページ.html";
    // One of each: the link check's own tests hold the other cases.
    QTest::newRow("file") << QByteArray("file:///etc/passwd") << true << QString();
    QTest::newRow("page missing") << QByteArray() << false << QString();
}

void TestPromoPanel::clickOpensOnlyWebPages()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, opens);
    QFETCH(QString, opened);
    // Has to be set before the click, since the opener's answer decides whether a box follows.
    m_opened->opens = opens;
    start(QByteArray(), body);
    QTest::mouseClick(m_dlg->control(IDC_LINK), Qt::LeftButton);
    // An address that is not a web page is passed over silently: nothing is opened and no box
    // appears.
    if (opened.isEmpty()) {
        QVERIFY(m_opened->opened.isEmpty());
        QVERIFY(m_boxes->shown.isEmpty());
        return;
    }
    QCOMPARE(m_opened->opened.size(), 1);
    // toString() leaves characters outside ASCII readable, so the address with ページ can be compared
    // as written.
    QCOMPARE(m_opened->opened[0].toString(), opened);
    if (opens) {
        QVERIFY(m_boxes->shown.isEmpty());
        return;
    }
    // The click did not come to nothing: a box says so and gives the address.
    QCOMPARE(m_boxes->shown.size(), 1);
    const MessageBox::Shown& box = m_boxes->shown[0];
    QCOMPARE(box.caption, QStringLiteral("brelvik"));
    QCOMPARE(box.icon, MessageBox::Icon::Warning);
    QCOMPARE(box.owner.data(), m_dlg);
    // The text has to be selectable, or the user could not follow its advice to copy the address.
    QCOMPARE(box.textKind, MessageBox::Text::Selectable);
    // The address stands last, on a line of its own. unopenedAddressCanBeCopied() needs that place
    // to select it with two keys.
    QCOMPARE(box.text, QStringLiteral("ブラウザーでページを開けませんでした。\n"
                                      "次のアドレスをコピーして、ブラウザーのアドレス欄に貼り付けてください。\n\n")
                           + opened);
}

void TestPromoPanel::unopenedAddressCanBeCopied()
{
    m_opened->opens = false;
    const QString address = QStringLiteral("http://127.0.0.1:8930/pr/brelvik/index.html");
    start(QByteArray(), address.toLatin1());
    QTest::mouseClick(m_dlg->control(IDC_LINK), Qt::LeftButton);
    QCOMPARE(m_boxes->shown.size(), 1);
    const MessageBox::Shown& shown = m_boxes->shown[0];

    // The box as it would be shown, used from the keyboard alone: Tab to its
    // text, select the address's line and copy it.
    const std::unique_ptr<QMessageBox> box = MessageBox::create(shown.owner, shown.caption, shown.text, shown.icon,
                                                                shown.textKind);
    // show() returns at once, where exec() would wait for the box to close and the key presses
    // below would never be sent.
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    // This is the object name QMessageBox itself gives to its text label.
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    QCOMPARE(label->textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard),
             Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The label's place in the tab order is not fixed here, so up to five Tabs are tried. The
    // limit turns a label that cannot take the focus into a failed comparison and not an endless
    // loop.
    for (int tabs = 0; QApplication::focusWidget() != label && tabs < 5; ++tabs)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), label);
    // Emptied first, so an address left from earlier cannot pass for a successful copy.
    QGuiApplication::clipboard()->clear();
    // Ctrl+End goes to the end of the text and Shift+Home selects back to the start of that line,
    // which is exactly the address.
    QTest::keyClick(label, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(label, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), address);
}

void TestPromoPanel::refusedFetchesWarnAndStartUpGoesOn()
{
    m_ui = std::make_unique<DialogFixture>();
    m_boxes = &m_ui->boxes;
    const QString server = PromoPagesFixture::refusedServer();
    // Done after the fixture is built and before the dialog starts, so the start-up fetches go to
    // the refusing server.
    PromoPagesFixture::pointAt(server);
    m_dlg = &m_ui->start();

    // The whole text has to match, not just a part. The port is what follows the colon in the
    // server's name, while the milliseconds and the closing reason differ from run to run and are
    // left open.
    const QRegularExpression refused(QRegularExpression::anchoredPattern(
        QStringLiteral("例外が発生しました。回線を確認し再起動してください。\r\nエラー: 7\r\n"
                       "Failed to connect to 127\\.0\\.0\\.1 port %1 after \\d+ ms: .+")
            .arg(server.section(u':', 1))));
    // One box for each page, text and link: the first failure does not keep the second fetch from
    // being tried.
    QCOMPARE(m_boxes->shown.size(), 2);
    for (const MessageBox::Shown& box : std::as_const(m_boxes->shown)) {
        QCOMPARE(box.caption, QStringLiteral("brelvik"));
        QCOMPARE(box.icon, MessageBox::Icon::Warning);
        QCOMPARE(box.owner.data(), m_dlg);
        QVERIFY2(refused.match(box.text).hasMatch(), qPrintable(box.text));
    }
    QVERIFY(m_dlg->control<QPlainTextEdit>(IDC_PR_TEXT)->toPlainText().isEmpty());
    // After a failed fetch the link stays visible, unlike in noServerNoWordAndNoLink(), where it
    // is hidden.
    QVERIFY(m_dlg->control(IDC_LINK)->isVisible());
    QCOMPARE(m_dlg->control<QLineEdit>(IDC_NOW)->text(), QStringLiteral("2011年10月15日\u300007時05分"));
}

void TestPromoPanel::noServerNoWordAndNoLink()
{
    // Both pages have content, so if either were fetched after all, its text or address would show
    // up in the checks below.
    m_ui = std::make_unique<DialogFixture>(QByteArray(""), QByteArrayLiteral("never shown"),
                                           QByteArrayLiteral("https://example.org/"));
    m_boxes = &m_ui->boxes;
    // With no server named, nothing counts as failed: no box appears, in contrast to a server that
    // refuses.
    PromoPagesFixture::pointAt(QString());
    m_dlg = &m_ui->start();

    QVERIFY(m_boxes->shown.isEmpty());
    QVERIFY(m_dlg->control<QPlainTextEdit>(IDC_PR_TEXT)->toPlainText().isEmpty());
    QVERIFY(g_strLinkUrl.isEmpty());
    QVERIFY(!m_dlg->control(IDC_LINK)->isVisible());
    // The rest of the start-up runs as ever.
    QCOMPARE(m_dlg->control<QLineEdit>(IDC_NOW)->text(), QStringLiteral("2011年10月15日\u300007時05分"));
}

QTEST_MAIN(TestPromoPanel)
#include "tst_promopanel.moc"
