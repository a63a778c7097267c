/*
 * Drives the height and weight fields with keys, pastes, drops, input method commits and plain
 * setText() calls, then compares the shown figures, the error boxes, the global figures and the
 * bytes of the log. init() builds a new DialogFixture for each test row and cleanup() destroys it,
 * so no row sees what another left behind. The height is judged at each change of its field, the
 * weight when add is pressed, which is why messages are compared as an ordered list. shownTexts()
 * makes that list from the recorded boxes and checks their look on the way.
 */
#include "Clock.h"
#include "DataErrorTexts.h"
#include "DialogFixture.h"
#include "ControlIds.h"
#include "EventGuard.h"
#include "FileCause.h"
#include "LogState.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <memory>

// Typing the height and the weight and pressing add, through the real dialog.
class TestMeasurement : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs initTestCase() once, but init() and cleanup() around each data row, not just
    // around each function. Every row therefore starts from the same log of one record.
    void initTestCase();
    void init();
    void cleanup();

    void add_data();
    void add();
    void typingHeightFollowsEachKey_data();
    void typingHeightFollowsEachKey();
    void japaneseHeightIsTakenAsTyped();
    void failedAddKeepsEarlierFigures();
    void lineBreakCutOnTheWayIn_data();
    void lineBreakCutOnTheWayIn();
    void pastedLinesReachTheLogAsWholeRecords();
    void recordWithLineBreakRefused();
    void fullWidthNumbersBecomeAscii();
    void inputMethodCommitBecomesAscii();
    void numberFieldsAskForPlainNumbers();

private:
    QLineEdit* field(int id) const { return m_dlg->control<QLineEdit>(id); }
    void type(QLineEdit* edit, const QString& text);
    void paste(QLineEdit* edit, int cursor, const QString& text);
    void drop(QLineEdit* edit, const QString& text);
    QStringList shownTexts() const;

    // Holds the recorder that m_boxes points at and hands out the dialog behind m_dlg. Neither raw
    // pointer owns anything, and both are good only between init() and cleanup().
    std::unique_ptr<DialogFixture> m_ui;
    CbrelvikDlg* m_dlg = nullptr;
    MessageBox::Recorder* m_boxes = nullptr;
};

void TestMeasurement::initTestCase()
{
    // Set before the first init(), because Qt builds application-specific paths from this name.
    QApplication::setApplicationName(QStringLiteral("brelvik"));
}

void TestMeasurement::init()
{
    // The last record has no height, so the height input starts empty.
    m_ui = std::make_unique<DialogFixture>(",1,2011_10_14,07:00,,60,20.761\r\n");
    QVERIFY(m_ui->ready());
    m_dlg = &m_ui->start();
    m_boxes = &m_ui->boxes;
    // Boxes raised while the dialog starts are dropped here, so the tests count only what their
    // own input causes.
    m_boxes->shown.clear();
}

void TestMeasurement::cleanup()
{
    // The fixture goes first and takes the recorder with it, so both pointers are cleared to keep
    // them from dangling into the next init().
    m_ui.reset();
    m_dlg = nullptr;
    m_boxes = nullptr;
}

// Types one character at a time, the way keys arrive; Japanese characters
// come as text-only key events.
void TestMeasurement::type(QLineEdit* edit, const QString& text)
{
    // Focus set this way neither selects the text nor moves the cursor, so a second call goes on
    // where the first one stopped. typingHeightFollowsEachKey() relies on that.
    edit->setFocus();
    // Each character is a press and release of its own, so the dialog sees every state on the way:
    // "-170" arrives as "-", "-1", "-17" and "-170".
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Ctrl+V with text on the clipboard, the cursor at the given place.
void TestMeasurement::paste(QLineEdit* edit, int cursor, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    edit->setFocus();
    // Setting the cursor also removes any selection, so the paste inserts at this place and
    // replaces nothing.
    edit->setCursorPosition(cursor);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

// Text dragged from another program and dropped onto the field.
void TestMeasurement::drop(QLineEdit* edit, const QString& text)
{
    // Both events below keep only a pointer to this object, so it has to live until the drop has
    // been handled.
    QMimeData data;
    data.setText(text);
    const QPoint at(2, edit->height() / 2);
    // The enter event has to come first: Qt hands a drop to the widget that accepted the drag, and
    // without one the drop would reach nobody.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &dropped);
    // Without this check, a field that refused the drop would look like one that had cut the whole
    // text away.
    QVERIFY(dropped.isAccepted());
}

// Gives the texts in the order the boxes came up. One box with another caption, icon or owner
// replaces the whole list with a single "unexpected box" entry, so the caller's comparison fails
// and prints the odd box.
QStringList TestMeasurement::shownTexts() const
{
    QStringList texts;
    for (const MessageBox::Shown& box : m_boxes->shown) {
        // Every data error belongs to the dialog and looks the same.
        if (box.caption != DataErrorTexts::kCaption || box.icon != MessageBox::Icon::Error
            || box.owner.data() != m_dlg)
            return {QStringLiteral("unexpected box: ") + box.caption + box.text};
        texts << box.text;
    }
    return texts;
}

void TestMeasurement::add_data()
{
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QStringList>("messages"); // while typing, then on add
    QTest::addColumn<QString>("weightShown");
    QTest::addColumn<QString>("bmiShown");

    const QString negH = DataErrorTexts::kHeightNegative;
    const QString nanH = DataErrorTexts::kHeightNotNumeric;
    const QString negW = DataErrorTexts::kWeightNegative;
    const QString nanW = DataErrorTexts::kWeightNotNumeric;
    const QString noW = DataErrorTexts::kWeightMissing;
    const QString noH = DataErrorTexts::kHeightMissing;

    // The BMI is the weight divided by the square of the height in metres, with three decimals: 60
    // / (1.70 * 1.70) = 20.761.
    QTest::newRow("170 and 60") << "170" << "60" << QStringList() << "60" << "20.761";
    QTest::newRow("160 and 55.5") << "160" << "55.5" << QStringList() << "55.5" << "21.680";
    QTest::newRow("175.5 and 70.2") << "175.5" << "70.2" << QStringList() << "70.2" << "22.792";
    // The weight is shown as typed, not as the number read from it: "1e2" stays, while the BMI is
    // worked out from 100.
    QTest::newRow("weight as exponent") << "170" << "1e2" << QStringList() << "1e2" << "34.602";
    QTest::newRow("leading space kept") << "170" << " 60" << QStringList() << " 60" << "20.761";
    QTest::newRow("empty weight") << "170" << "" << QStringList{noW} << "" << "";
    QTest::newRow("zero weight") << "170" << "0.0" << QStringList{noW} << "" << "";
    // Minus zero is not below zero, so it counts as missing, not as negative.
    QTest::newRow("minus zero weight") << "170" << "-0" << QStringList{noW} << "" << "";
    // Too small for a float, 1e-50 becomes 0 and is treated like a missing weight.
    QTest::newRow("tiny weight") << "170" << "1e-50" << QStringList{noW} << "" << "";
    QTest::newRow("weight with unit") << "170" << "60kg" << QStringList{nanW} << "" << "";
    // A blank after the number is refused, although the row with one in front of it is accepted.
    QTest::newRow("weight then space") << "170" << "60 " << QStringList{nanW} << "" << "";
    QTest::newRow("weight of blanks") << "170" << "  " << QStringList{nanW} << "" << "";
    QTest::newRow("negative weight") << "170" << "-60" << QStringList{negW} << "" << "";
    // The weight is taken before the missing height stops the add, so it is shown while the BMI
    // stays empty.
    QTest::newRow("no height") << "" << "60" << QStringList{noH} << "60" << "";
    QTest::newRow("height of blanks") << " " << "60" << QStringList{nanH, noH} << "60" << "";
    // The keys "1e" and "1e-" give the two messages while typing. "1e-50" is a number again, but 0
    // as a float, so the add reports a missing height.
    QTest::newRow("tiny height") << "1e-50" << "60" << QStringList{nanH, nanH, noH} << "60" << "";
    // A bad height is reported on each key that leaves it bad, and still taken.
    QTest::newRow("negative height") << "-170" << "60" << QStringList{nanH, negH, negH, negH} << "60" << "20.761";
    // One message each for "170c" and "170cm". The digits in front still count as 170, so the BMI
    // comes out as usual.
    QTest::newRow("height with unit") << "170cm" << "60" << QStringList{nanH, nanH} << "60" << "20.761";
    // Only the lone "." is reported. Then 0.5 cm is 0.005 m, and 60 / 0.000025 = 2400000.
    QTest::newRow("height starting with point") << ".5" << "60" << QStringList{nanH} << "60" << "2400000.000";
    // 1e300 is beyond the range of a float and becomes infinity, which raises no message. The
    // leading space belongs to the expected text.
    QTest::newRow("huge weight") << "170" << "1e300" << QStringList() << "1e300" << " inf";
}

// The height goes in key by key because its messages come while typing; the weight is set in one
// go because it is judged only on add.
void TestMeasurement::add()
{
    QFETCH(QString, height);
    QFETCH(QString, weight);
    QFETCH(QStringList, messages);
    QFETCH(QString, weightShown);
    QFETCH(QString, bmiShown);

    type(field(IDC_HEIGHT), height);
    field(IDC_WEIGHT)->setText(weight);
    QTest::mouseClick(m_dlg->control(IDC_ADD), Qt::LeftButton);

    QCOMPARE(shownTexts(), messages);
    QCOMPARE(field(IDC_WEIGHT_SHOWN)->text(), weightShown);
    // The shown height follows the field even when the height is bad, so it is compared with the
    // raw input in every row.
    QCOMPARE(field(IDC_HEIGHT_SHOWN)->text(), height);
    QCOMPARE(field(IDC_BMI_SHOWN)->text(), bmiShown);
    // No message clears what was typed.
    QCOMPARE(field(IDC_HEIGHT)->text(), height);
    QCOMPARE(field(IDC_WEIGHT)->text(), weight);
}

void TestMeasurement::typingHeightFollowsEachKey_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("messages");
    QTest::addColumn<float>("height");
    QTest::newRow("digits") << "170" << 0 << 170.0f;
    QTest::newRow("point first") << ".5" << 1 << 0.5f;
    // "-" is not a number and "-1" is negative, which makes two messages, yet -1 is still stored.
    QTest::newRow("sign first") << "-1" << 2 << -1.0f;
}

void TestMeasurement::typingHeightFollowsEachKey()
{
    QFETCH(QString, typed);
    QFETCH(int, messages);
    QFETCH(float, height);
    QLineEdit* shown = field(IDC_HEIGHT_SHOWN);
    QString sofar;
    for (QChar ch : typed) {
        type(field(IDC_HEIGHT), QString(ch));
        sofar += ch;
        // Compared inside the loop, since a display that caught up only at the last key would pass
        // a single check at the end.
        QCOMPARE(shown->text(), sofar);
    }
    QCOMPARE(m_boxes->shown.size(), messages);
    QCOMPARE(g_fHeight, height);
}

void TestMeasurement::japaneseHeightIsTakenAsTyped()
{
    type(field(IDC_HEIGHT), QStringLiteral("170センチ"));
    QCOMPARE(field(IDC_HEIGHT_SHOWN)->text(), QStringLiteral("170センチ"));
    QCOMPARE(g_fHeight, 170.0f);
    // The three digits are fine; each of the three characters after them leaves a text that is not
    // a number.
    QCOMPARE(shownTexts(), QStringList(3, DataErrorTexts::kHeightNotNumeric));
}

void TestMeasurement::failedAddKeepsEarlierFigures()
{
    type(field(IDC_HEIGHT), QStringLiteral("170"));
    field(IDC_WEIGHT)->setText(QStringLiteral("60"));
    QTest::mouseClick(m_dlg->control(IDC_ADD), Qt::LeftButton);
    QCOMPARE(field(IDC_BMI_SHOWN)->text(), QStringLiteral("20.761"));
    QCOMPARE(g_fWeight, 60.0f);
    // The stored BMI keeps its full float precision, 60 / 2.89 = 20.761246; only the shown text is
    // cut to three decimals.
    QCOMPARE(g_fBmi, 20.761246f);

    field(IDC_WEIGHT)->setText(QStringLiteral("abc"));
    QTest::mouseClick(m_dlg->control(IDC_ADD), Qt::LeftButton);
    // The first add raised no box, so the list holds just the message of the second.
    QCOMPARE(shownTexts(), QStringList{DataErrorTexts::kWeightNotNumeric});
    QCOMPARE(field(IDC_WEIGHT_SHOWN)->text(), QStringLiteral("60"));
    QCOMPARE(field(IDC_BMI_SHOWN)->text(), QStringLiteral("20.761"));
    QCOMPARE(g_fWeight, 60.0f);
}

void TestMeasurement::lineBreakCutOnTheWayIn_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("incoming");
    QTest::addColumn<QString>("after");

    const int weight = IDC_WEIGHT;
    const int height = IDC_HEIGHT;
    // The text is cut at its first line break and the rest is dropped, so a break in front leaves
    // nothing.
    QTest::newRow("paste LF first") << weight << "paste" << "" << 0 << "\n61" << "";
    QTest::newRow("paste CR LF inside") << height << "paste" << "" << 0 << "171\r\n60" << "171";
    // Only "5" is left of the paste and goes in after the "1", while the old "70" stays behind it:
    // "1570".
    QTest::newRow("paste into the middle") << height << "paste" << "170" << 1 << "5\n9" << "1570";
    QTest::newRow("paste lone CR") << weight << "paste" << "6" << 1 << "0\r5" << "60";
    // Cutting and the change to ASCII digits both apply to the same paste.
    QTest::newRow("paste full-width line") << weight << "paste" << "" << 0 << "６１．５\r\n" << "61.5";
    QTest::newRow("drop LF last") << weight << "drop" << "" << 0 << "60\n" << "60";
    QTest::newRow("drop CR inside") << height << "drop" << "" << 0 << "170\r65" << "170";
    QTest::newRow("set with CR LF") << weight << "set" << "" << 0 << "61\r\n62" << "61";
}

void TestMeasurement::lineBreakCutOnTheWayIn()
{
    QFETCH(int, id);
    QFETCH(QString, way);
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, incoming);
    QFETCH(QString, after);
    QLineEdit* edit = field(id);
    edit->setText(before);
    // Setting the earlier text may itself raise height messages, so the list is emptied before the
    // step under test.
    m_boxes->shown.clear();

    if (way == "paste")
        paste(edit, cursor, incoming);
    else if (way == "drop")
        drop(edit, incoming);
    else
        edit->setText(incoming);
    QCOMPARE(edit->text(), after);
    // Only the height is mirrored while it changes; the shown weight waits for an add.
    if (id == IDC_HEIGHT)
        QCOMPARE(field(IDC_HEIGHT_SHOWN)->text(), after);
}

void TestMeasurement::pastedLinesReachTheLogAsWholeRecords()
{
    const QByteArray log = m_ui->folder.logBytes();
    paste(field(IDC_HEIGHT), 0, QStringLiteral("171\r\n60"));
    paste(field(IDC_WEIGHT), 0, QStringLiteral("\n61"));
    QTest::mouseClick(m_dlg->control(IDC_ADD), Qt::LeftButton);
    // What was left of the weight is nothing: no record.
    QCOMPARE(shownTexts(), QStringList{DataErrorTexts::kWeightMissing});
    QCOMPARE(m_ui->folder.logBytes(), log);

    m_boxes->shown.clear();
    // The part after the break has the form of a complete log record. It must not reach the log as
    // a second line.
    paste(field(IDC_WEIGHT), 0, QStringLiteral("60\r\n,99,2011_10_16,07:05,170,60,20.761"));
    QTest::mouseClick(m_dlg->control(IDC_ADD), Qt::LeftButton);
    QCOMPARE(shownTexts(), QStringList());
    // The new record is number 2, following the 1 from init(), and its BMI is 60 / (1.71 * 1.71) =
    // 20.519. Nothing of the pasted 99 or its date appears.
    QCOMPARE(m_ui->folder.logBytes(), log + ",2,2011_10_15,07:05,171,60,20.519\r\n");
}

void TestMeasurement::recordWithLineBreakRefused()
{
    // Should a line break ever get past the fields, the Add still refuses it.
    const QByteArray log = m_ui->folder.logBytes();
    // RecordToday() is called directly with a height the field would have cut to "171", so the
    // refusal tested here is the one behind the fields. It has to end as one box, with the log
    // unchanged.
    EventGuard::run(m_dlg, [this] {
        m_dlg->RecordToday(QStringLiteral("171\r\n60"), QStringLiteral("60"), QStringLiteral("20.519"));
    });
    QCOMPARE(m_boxes->shown.size(), 1);
    QVERIFY2(m_boxes->shown[0].text.contains(FileCause::lineBreakInField()), qPrintable(m_boxes->shown[0].text));
    QCOMPARE(m_ui->folder.logBytes(), log);
}

void TestMeasurement::fullWidthNumbersBecomeAscii()
{
    const QByteArray log = m_ui->folder.logBytes();
    type(field(IDC_HEIGHT), QStringLiteral("１７０"));
    type(field(IDC_WEIGHT), QStringLiteral("６１．５"));
    // The field itself holds ASCII, so the display, the BMI and the log all get plain digits from
    // it.
    QCOMPARE(field(IDC_HEIGHT)->text(), QStringLiteral("170"));
    QCOMPARE(field(IDC_HEIGHT_SHOWN)->text(), QStringLiteral("170"));
    QCOMPARE(field(IDC_WEIGHT)->text(), QStringLiteral("61.5"));
    QTest::mouseClick(m_dlg->control(IDC_ADD), Qt::LeftButton);
    QCOMPARE(shownTexts(), QStringList());
    QCOMPARE(field(IDC_WEIGHT_SHOWN)->text(), QStringLiteral("61.5"));
    QCOMPARE(field(IDC_BMI_SHOWN)->text(), QStringLiteral("21.280"));
    QCOMPARE(m_ui->folder.logBytes(), log + ",2,2011_10_15,07:05,170,61.5,21.280\r\n");

    // Signs too: a full-width minus is a minus, and says so.
    field(IDC_HEIGHT)->clear();
    m_boxes->shown.clear();
    type(field(IDC_HEIGHT), QStringLiteral("\u2212１"));
    QCOMPARE(field(IDC_HEIGHT)->text(), QStringLiteral("-1"));
    QCOMPARE(shownTexts(), (QStringList{DataErrorTexts::kHeightNotNumeric, DataErrorTexts::kHeightNegative}));
}

void TestMeasurement::inputMethodCommitBecomesAscii()
{
    // What a Japanese input method hands over when the user confirms.
    QLineEdit* weight = field(IDC_WEIGHT);
    weight->setFocus();
    // Composing text is not yet part of text(). The commit then arrives as one string without key
    // events, so this path needs a test apart from type().
    QInputMethodEvent composing(QStringLiteral("６０"), {});
    QApplication::sendEvent(weight, &composing);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("６０．５"));
    QApplication::sendEvent(weight, &commit);
    QCOMPARE(weight->text(), QStringLiteral("60.5"));
}

void TestMeasurement::numberFieldsAskForPlainNumbers()
{
    for (int id : {IDC_WEIGHT, IDC_HEIGHT}) {
        QLineEdit* edit = field(id);
        QVERIFY(edit->inputMethodHints().testFlag(Qt::ImhFormattedNumbersOnly));
        // This is the value an input method asks the widget for. Other hints may be set as well,
        // so only the bits of this one are compared.
        QCOMPARE(edit->inputMethodQuery(Qt::ImHints).toInt() & Qt::ImhFormattedNumbersOnly,
                 int(Qt::ImhFormattedNumbersOnly));
    }
}

QTEST_MAIN(TestMeasurement)
#include "tst_measurement.moc"
