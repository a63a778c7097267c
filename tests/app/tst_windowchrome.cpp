/*
 * Drives the main dialog and checks its window menu, the commands behind it, the About box, and
 * some application-wide setup: Qt's translations, the program icon and the style's cached
 * pictures. Before each test init() starts a dialog from a new DialogFixture, and cleanup() drops
 * that fixture again. A modal box holds up the code that opens it, so a zero timer queued
 * beforehand inspects and closes the box from inside its event loop. runModal() wraps this and
 * returns the caption, which stays empty when no box came up.
 */
#include "CAboutDlg.h"
#include "Clock.h"
#include "DialogFixture.h"
#include "ControlIds.h"
#include "ProgramIcon.h"
#include "QtTranslations.h"
#include "ReminderTimer.h"
#include "StylePixmaps.h"
#include "SystemctlUser.h"
#include "WindowMenu.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPixmapCache>
#include <QPushButton>
#include <QSignalSpy>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <memory>

// The window menu, its commands and the About box.
class TestWindowChrome : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this pair around each test function, and around each row of the data-driven
    // ones.
    void init();
    void cleanup();

    void menuCarriesWindowCommandsAndAbout();
    void aboutFromCommand_data();
    void aboutFromCommand();
    void aboutFromMenuItem();
    void reminderFromMenuItem();
    void startedToRecordFocusesTheWeight();
    void closeCommandIsNotAbout();
    void minimiseCommand();
    void altSpaceAndRightClickOpenMenu();
    void menuKeysFollowFocus_data();
    void menuKeysFollowFocus();
    void aboutBoxContents();
    void qtDialogsSpeakJapanese();
    void iconAsLoadedByName();
    void stylePicturesKeyedAsQtKeysThem();

private:
    // Runs what opens a modal box, notes the box and closes it with Enter.
    QString runModal(const std::function<void()>& open);

    std::unique_ptr<DialogFixture> m_ui;
    // Not owned here: it refers to the dialog m_ui started, so it has to be cleared or set again
    // whenever m_ui is replaced.
    CbrelvikDlg* m_dlg = nullptr;
    MessageBox::Recorder* m_boxes = nullptr;
    // Frame of the box runModal() last saw, in screen coordinates; a null rectangle if there was
    // none.
    QRect m_aboutGeometry;
};

void TestWindowChrome::init()
{
    m_ui = std::make_unique<DialogFixture>();
    QVERIFY(m_ui->ready());
    m_dlg = &m_ui->start();
    m_boxes = &m_ui->boxes;
}

void TestWindowChrome::cleanup()
{
    m_ui.reset();
    m_dlg = nullptr;
    m_boxes = nullptr;
}

QString TestWindowChrome::runModal(const std::function<void()>& open)
{
    QString caption;
    m_aboutGeometry = QRect();
    // Queued before open(), because open() does not return until the box is closed. The box's own
    // event loop fires the timer, and the captured locals are still alive then.
    QTimer::singleShot(0, this, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        caption = modal->windowTitle();
        m_aboutGeometry = modal->frameGeometry();
        QTest::keyClick(modal, Qt::Key_Return); // the default OK button
    });
    open();
    return caption;
}

void TestWindowChrome::menuCarriesWindowCommandsAndAbout()
{
    WindowMenu* menu = m_dlg->windowMenu();
    QVERIFY(menu->item(WindowMenu::SC_MINIMIZE));
    QVERIFY(menu->item(WindowMenu::SC_CLOSE));
    QAction* about = menu->item(IDM_ABOUTBOX);
    QVERIFY(about);
    QCOMPARE(about->text(), QStringLiteral("バージョン情報 brelvik(&A)..."));
    // Order matters as well as presence: from the end upwards the menu holds About, the reminder
    // and a separator.
    const QList<QAction*> actions = menu->actions();
    QCOMPARE(actions.last(), about);
    // The daily reminder's settings stand beside it, above.
    QAction* reminder = menu->item(IDM_REMINDER);
    QVERIFY(reminder);
    QCOMPARE(reminder->text(), QStringLiteral("毎日のお知らせ…"));
    QCOMPARE(actions[actions.size() - 2], reminder);
    QVERIFY(actions[actions.size() - 3]->isSeparator());
}

void TestWindowChrome::aboutFromCommand_data()
{
    QTest::addColumn<unsigned>("command");
    QTest::newRow("plain") << IDM_ABOUTBOX;
    // Win32 keeps the low four bits of a system command for the system's own use, so a command
    // that differs only there has to open the same box.
    QTest::newRow("low four bits set") << (IDM_ABOUTBOX | 0xFu);
}

void TestWindowChrome::aboutFromCommand()
{
    QFETCH(unsigned, command);
    const QString caption = runModal([&] { m_dlg->OnSysCommand(command); });
    QCOMPARE(caption, QStringLiteral("バージョン情報 brelvik"));
    // Centred over the main dialog, which goes on unchanged.
    QVERIFY(qAbs(m_aboutGeometry.center().x() - m_dlg->frameGeometry().center().x()) <= 2);
    QVERIFY(qAbs(m_aboutGeometry.center().y() - m_dlg->frameGeometry().center().y()) <= 2);
    QVERIFY(m_dlg->isVisible());
}

void TestWindowChrome::aboutFromMenuItem()
{
    // Goes through the menu's action instead of calling OnSysCommand(), so the link from the item
    // to the box is covered too.
    const QString caption = runModal([&] { m_dlg->windowMenu()->item(IDM_ABOUTBOX)->trigger(); });
    QCOMPARE(caption, QStringLiteral("バージョン情報 brelvik"));
    QVERIFY(m_dlg->isVisible());
}

void TestWindowChrome::reminderFromMenuItem()
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    SystemctlUser::Answers systemctl;
    // Each call gets the same canned answer, so the recorded calls, not the answers, show how far
    // the dialog went.
    systemctl.answer = [](const QStringList&) -> SystemctlUser::Result { return {0, QStringLiteral("running")}; };
    QString caption;
    // runModal() is no use here: it presses Return, which takes the default button, while this
    // test has to give the box up with Escape.
    QTimer::singleShot(0, this, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            caption = modal->windowTitle();
            QTest::keyClick(modal, Qt::Key_Escape);
        }
    });
    m_dlg->windowMenu()->item(IDM_REMINDER)->trigger();
    qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(caption, QStringLiteral("毎日のお知らせ"));
    // Given up: nothing set up, only asked whether systemd could.
    QCOMPARE(systemctl.calls, QList<QStringList>{{QStringLiteral("is-system-running")}});
    QVERIFY(!QFileInfo::exists(ReminderTimer::unitFolder()));
    QVERIFY(m_dlg->isVisible());
}

void TestWindowChrome::startedToRecordFocusesTheWeight()
{
    // The option has to be set before Prepare(), and the dialog from init() is already started, so
    // the test builds its own. The old fixture goes first; assigning straight away would construct
    // the new one while the old still lived.
    m_ui.reset();
    m_ui = std::make_unique<DialogFixture>();
    QVERIFY(m_ui->ready());
    m_dlg = nullptr;
    m_boxes = &m_ui->boxes;
    CbrelvikDlg dlg;
    dlg.SetStartInWeightField(true);
    dlg.Prepare();
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    QCOMPARE(dlg.focusWidget(), dlg.control(IDC_WEIGHT));
    // Open already, and asked again: it comes forward with the focus there.
    dlg.control(IDCANCEL)->setFocus();
    dlg.showMinimized();
    dlg.ComeForwardToRecord();
    QTRY_VERIFY(!dlg.isMinimized());
    QCOMPARE(dlg.focusWidget(), dlg.control(IDC_WEIGHT));
}

void TestWindowChrome::closeCommandIsNotAbout()
{
    QSignalSpy finished(m_dlg, &QDialog::finished);
    // runModal() serves here as a negative check: closing must bring up no box, so the caption
    // stays empty, and the dialog finishes exactly once.
    const QString caption = runModal([&] { m_dlg->windowMenu()->item(WindowMenu::SC_CLOSE)->trigger(); });
    QVERIFY(caption.isEmpty());
    QCOMPARE(finished.size(), 1);
    QVERIFY(!m_dlg->isVisible());
}

void TestWindowChrome::minimiseCommand()
{
    m_dlg->OnSysCommand(WindowMenu::SC_MINIMIZE);
    // The window system may report the new state later, so it is polled for instead of read once.
    QTRY_VERIFY(m_dlg->isMinimized());
}

void TestWindowChrome::altSpaceAndRightClickOpenMenu()
{
    QWidget* weight = m_dlg->control(IDC_WEIGHT);
    weight->setFocus();
    // Sent to the edit field, not the dialog: the menu has to open even while a text field holds
    // the focus.
    QTest::keyClick(weight, Qt::Key_Space, Qt::AltModifier);
    QTRY_VERIFY(m_dlg->windowMenu()->isVisible());
    // Hidden before the right click, or the second check would be satisfied by the menu still open
    // from the first.
    m_dlg->windowMenu()->hide();

    // A right click on the dialog's background, here inside a group's frame.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), m_dlg->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(m_dlg, &click);
    QTRY_VERIFY(m_dlg->windowMenu()->isVisible());
    m_dlg->windowMenu()->hide();
}

// Controls without text to edit give the window menu; fields holding text, read-only ones
// included, keep their own edit menu. Both keys and the platform's request are tried on each side.
void TestWindowChrome::menuKeysFollowFocus_data()
{
    QTest::addColumn<int>("focus");
    QTest::addColumn<QKeyCombination>("keys"); // none: the request as X11 and Wayland send it for the Menu key
    QTest::addColumn<bool>("windowMenu");
    const QKeyCombination shiftF10(Qt::ShiftModifier, Qt::Key_F10);
    const QKeyCombination menuKey(Qt::Key_Menu);
    const QKeyCombination platform;
    QTest::newRow("Shift+F10 on the Close button") << int(IDCANCEL) << shiftF10 << true;
    QTest::newRow("Menu key on the add button") << int(IDC_ADD) << menuKey << true;
    QTest::newRow("Menu key on the link label") << int(IDC_LINK) << menuKey << true;
    QTest::newRow("platform request on the export button") << int(IDC_EXPORT) << platform << true;
    QTest::newRow("Shift+F10 in the weight field") << int(IDC_WEIGHT) << shiftF10 << false;
    QTest::newRow("Menu key in the height field") << int(IDC_HEIGHT) << menuKey << false;
    QTest::newRow("Shift+F10 in the read-only BMI field") << int(IDC_BMI_SHOWN) << shiftF10 << false;
    QTest::newRow("Menu key in the promotion text") << int(IDC_PR_TEXT) << menuKey << false;
    QTest::newRow("platform request in the weight field") << int(IDC_WEIGHT) << platform << false;
}

void TestWindowChrome::menuKeysFollowFocus()
{
    QFETCH(int, focus);
    QFETCH(QKeyCombination, keys);
    QFETCH(bool, windowMenu);
    QWidget* control = m_dlg->control(focus);
    control->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), control);
    if (keys == QKeyCombination()) {
        // A keyboard request carries a position as well, taken here from the control's input
        // cursor rectangle and given in both local and global coordinates.
        const QPoint pos = control->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QContextMenuEvent request(QContextMenuEvent::Keyboard, pos, control->mapToGlobal(pos));
        QApplication::sendEvent(control, &request);
    } else {
        QTest::keyClick(control, keys.key(), keys.keyboardModifiers());
    }
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (windowMenu) {
        QCOMPARE(menu, m_dlg->windowMenu());
        // Where Alt+Space opens it, not somewhere over the control.
        QCOMPARE(menu->pos(), m_dlg->mapToGlobal(QPoint(0, 0)));
    } else {
        // The field's own edit menu, opened over the field.
        QVERIFY(menu != m_dlg->windowMenu());
        QVERIFY(!m_dlg->windowMenu()->isVisible());
        QVERIFY(control->rect().contains(control->mapFromGlobal(menu->pos())));
    }
    // The popup must be gone before the next row, which waits for any active QMenu and would
    // otherwise find this one.
    menu->close();
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

void TestWindowChrome::aboutBoxContents()
{
    CAboutDlg about(m_dlg);
    QStringList texts;
    // Collects the labels in template order, with a marker in place of a picture; other controls
    // are passed over. The third label is counted but its text is not compared.
    for (QWidget* w : about.templateControls()) {
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << (label->pixmap().isNull() ? label->text() : QStringLiteral("<icon>"));
    }
    QCOMPARE(texts.size(), 3);
    QCOMPARE(texts[0], QStringLiteral("<icon>"));
    QCOMPARE(texts[1], QStringLiteral("brelvik Version 1.0"));
    auto* ok = about.control<QPushButton>(IDOK);
    QVERIFY(ok->isDefault());
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QVERIFY(about.textsFit());
}

QTEST_MAIN(TestWindowChrome)
#include "tst_windowchrome.moc"

void TestWindowChrome::qtDialogsSpeakJapanese()
{
    // Read before the translator is installed: without one, translate() hands back the source
    // text.
    const QString english = QCoreApplication::translate("QFileDialog", "Save As");
    QTranslator* translator = InstallQtTranslations(*qApp);
    QVERIFY2(translator, "Qt's Japanese translations (qt6-translations-l10n) are not installed");
    const QString japanese = QCoreApplication::translate("QFileDialog", "Save As");
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    // The translator acts on the whole application, so it is removed before the comparisons, which
    // return from the function on failure and would leave it in place for later tests.
    QCoreApplication::removeTranslator(translator);
    delete translator;
    QCOMPARE(english, QStringLiteral("Save As"));
    QVERIFY2(japanese != english, qPrintable(japanese));
    QCOMPARE(cancel, QStringLiteral("キャンセル"));
}

void TestWindowChrome::iconAsLoadedByName()
{
    // Read without the format guessed, the icon is the same picture.
    const QPixmap byName(QStringLiteral(":/brelvik/brelvik.png"));
    QVERIFY(!byName.isNull());
    const QImage icon = ProgramIcon::pixmap().toImage();
    QCOMPARE(icon.size(), QSize(32, 32));
    QCOMPARE(icon, byName.toImage());
    QVERIFY(ProgramIcon::icon().availableSizes().contains(QSize(32, 32)));
}

void TestWindowChrome::stylePicturesKeyedAsQtKeysThem()
{
    // A key of another shape than QPixmap::load()'s would leave the style
    // loading the group box's frame, and every image plugin, at first paint.
    const QString frame = QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");
    // Earlier painting may have filled the cache; cleared, the entry found below can only come
    // from the load in between.
    QPixmapCache::clear();
    QPixmap cached;
    QVERIFY(!QPixmapCache::find(StylePixmaps::cacheKey(frame), &cached));
    const QPixmap loaded(frame);
    QVERIFY(!loaded.isNull());
    QVERIFY(QPixmapCache::find(StylePixmaps::cacheKey(frame), &cached));
    // Equal cache keys mean the same shared pixmap, not merely an equal picture.
    QCOMPARE(cached.cacheKey(), loaded.cacheKey());

    QPixmapCache::clear();
    StylePixmaps::prime();
    QVERIFY(QPixmapCache::find(StylePixmaps::cacheKey(frame), &cached));
    // prime() fills the cache afresh after the clear, so pixels are compared here and not cache
    // keys. The loaded pixmap keeps its data although its cache entry is gone.
    QCOMPARE(cached.toImage(), loaded.toImage());
    QPixmapCache::clear();
}
