#include "Clock.h"
#include "DialogFixture.h"
#include "ControlIds.h"
#include "LogState.h"

#include <QLineEdit>
#include <QTest>

#include <memory>

// Typing the height and the weight and pressing add, through the real dialog.
class TestMeasurement : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void add_data();
    void add();
    void typingHeightFollowsEachKey_data();
    void typingHeightFollowsEachKey();
    void japaneseHeightIsTakenAsTyped();
    void failedAddKeepsEarlierFigures();

private:
    QLineEdit* field(int id) const { return m_dlg->control<QLineEdit>(id); }
    void type(QLineEdit* edit, const QString& text);
    QStringList shownTexts() const;

    std::unique_ptr<DialogFixture> m_ui;
    CbrelvikDlg* m_dlg = nullptr;
    MessageBox::Recorder* m_boxes = nullptr;
};

void TestMeasurement::initTestCase()
{
    QApplication::setApplicationName(QStringLiteral("brelvik"));
}

void TestMeasurement::init()
{
    // The last record has no height, so the height input starts empty.
    m_ui = std::make_unique<DialogFixture>(",1,2011_10_14,07:00,,60,20.761\r\n");
    QVERIFY(m_ui->ready());
    m_dlg = &m_ui->start();
    m_boxes = &m_ui->boxes;
    m_boxes->shown.clear();
}

void TestMeasurement::cleanup()
{
    m_ui.reset();
    m_dlg = nullptr;
    m_boxes = nullptr;
}

// Types one character at a time, the way keys arrive; Japanese characters
// come as text-only key events.
void TestMeasurement::type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

QStringList TestMeasurement::shownTexts() const
{
    QStringList texts;
    for (const MessageBox::Shown& box : m_boxes->shown) {
        // Every data error belongs to the dialog and looks the same.
        if (box.caption != CbrelvikDlg::kDataErrorCaption || box.icon != MessageBox::Icon::Error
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

    const QString negH = CbrelvikDlg::kHeightNegative;
    const QString nanH = CbrelvikDlg::kHeightNotNumeric;
    const QString negW = CbrelvikDlg::kWeightNegative;
    const QString nanW = CbrelvikDlg::kWeightNotNumeric;
    const QString noW = CbrelvikDlg::kWeightMissing;
    const QString noH = CbrelvikDlg::kHeightMissing;

    QTest::newRow("170 and 60") << "170" << "60" << QStringList() << "60" << "20.761";
    QTest::newRow("160 and 55.5") << "160" << "55.5" << QStringList() << "55.5" << "21.680";
    QTest::newRow("175.5 and 70.2") << "175.5" << "70.2" << QStringList() << "70.2" << "22.792";
    QTest::newRow("weight as exponent") << "170" << "1e2" << QStringList() << "1e2" << "34.602";
    QTest::newRow("leading space kept") << "170" << " 60" << QStringList() << " 60" << "20.761";
    QTest::newRow("empty weight") << "170" << "" << QStringList{noW} << "" << "";
    QTest::newRow("zero weight") << "170" << "0.0" << QStringList{noW} << "" << "";
    QTest::newRow("minus zero weight") << "170" << "-0" << QStringList{noW} << "" << "";
    QTest::newRow("tiny weight") << "170" << "1e-50" << QStringList{noW} << "" << "";
    QTest::newRow("weight with unit") << "170" << "60kg" << QStringList{nanW} << "" << "";
    QTest::newRow("weight then space") << "170" << "60 " << QStringList{nanW} << "" << "";
    QTest::newRow("weight of blanks") << "170" << "  " << QStringList{nanW} << "" << "";
    QTest::newRow("negative weight") << "170" << "-60" << QStringList{negW} << "" << "";
    QTest::newRow("no height") << "" << "60" << QStringList{noH} << "60" << "";
    QTest::newRow("height of blanks") << " " << "60" << QStringList{nanH, noH} << "60" << "";
    QTest::newRow("tiny height") << "1e-50" << "60" << QStringList{nanH, nanH, noH} << "60" << "";
    // A bad height is reported on each key that leaves it bad, and still taken.
    QTest::newRow("negative height") << "-170" << "60" << QStringList{nanH, negH, negH, negH} << "60" << "20.761";
    QTest::newRow("height with unit") << "170cm" << "60" << QStringList{nanH, nanH} << "60" << "20.761";
    QTest::newRow("height starting with point") << ".5" << "60" << QStringList{nanH} << "60" << "2400000.000";
    QTest::newRow("huge weight") << "170" << "1e300" << QStringList() << "1e300" << " inf";
}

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
    QCOMPARE(shownTexts(), QStringList(3, CbrelvikDlg::kHeightNotNumeric));
}

void TestMeasurement::failedAddKeepsEarlierFigures()
{
    type(field(IDC_HEIGHT), QStringLiteral("170"));
    field(IDC_WEIGHT)->setText(QStringLiteral("60"));
    QTest::mouseClick(m_dlg->control(IDC_ADD), Qt::LeftButton);
    QCOMPARE(field(IDC_BMI_SHOWN)->text(), QStringLiteral("20.761"));
    QCOMPARE(g_fWeight, 60.0f);
    QCOMPARE(g_fBmi, 20.761246f);

    field(IDC_WEIGHT)->setText(QStringLiteral("abc"));
    QTest::mouseClick(m_dlg->control(IDC_ADD), Qt::LeftButton);
    QCOMPARE(shownTexts(), QStringList{CbrelvikDlg::kWeightNotNumeric});
    QCOMPARE(field(IDC_WEIGHT_SHOWN)->text(), QStringLiteral("60"));
    QCOMPARE(field(IDC_BMI_SHOWN)->text(), QStringLiteral("20.761"));
    QCOMPARE(g_fWeight, 60.0f);
}

QTEST_MAIN(TestMeasurement)
#include "tst_measurement.moc"
