#include "SaveDialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

// The save dialog itself, as the user sees it: the type it opens on, and the
// ending a bare name is given, which follows the type chosen.

class TestSaveDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void bareNameTakesTheTypeChosen_data();
    void bareNameTakesTheTypeChosen();
    void qtKeepsNoStateOfItsOwn();

private:
    QTemporaryDir m_config;
};

void TestSaveDialog::initTestCase()
{
    // Were Qt's file dialog to keep its last folder and view among its own
    // settings (QtProject.conf), here, not in the user's.
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

void TestSaveDialog::bareNameTakesTheTypeChosen_data()
{
    QTest::addColumn<QString>("opensOn"); // the default suffix asked for
    QTest::addColumn<int>("downs"); // presses of Down on the type
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");

    QTest::newRow("PDF as it opens") << "pdf" << 0 << u"グラフ"_qs << u"グラフ.pdf"_qs;
    QTest::newRow("PNG chosen") << "pdf" << 1 << u"グラフ"_qs << u"グラフ.png"_qs;
    QTest::newRow("opens on PNG") << "png" << 0 << u"グラフ"_qs << u"グラフ.png"_qs;
    QTest::newRow("a name with its ending") << "pdf" << 1 << u"グラフ.pdf"_qs << u"グラフ.pdf"_qs;
}

void TestSaveDialog::bareNameTakesTheTypeChosen()
{
    QFETCH(QString, opensOn);
    QFETCH(int, downs);
    QFETCH(QString, typed);
    QFETCH(QString, saved);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::unique_ptr<QFileDialog> dialog = SaveDialog::create(
        {nullptr, dir.filePath(QStringLiteral("体重のグラフ")), QStringLiteral("PDF (*.pdf);;PNG (*.png)"), opensOn});
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QCOMPARE(dialog->selectedNameFilter(), opensOn == u"png" ? u"PNG (*.png)"_qs : u"PDF (*.pdf)"_qs);
    QCOMPARE(dialog->directory().absolutePath(), dir.path());

    auto* type = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(type && name);
    QCOMPARE(name->text(), u"体重のグラフ"_qs);
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(type, Qt::Key_Down);
    name->setText(typed);
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->selectedFiles(), QStringList{dir.filePath(saved)});
}

void TestSaveDialog::qtKeepsNoStateOfItsOwn()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    {
        const std::unique_ptr<QFileDialog> dialog =
            SaveDialog::create({nullptr, dir.filePath(QStringLiteral("a.csv")), QStringLiteral("CSV (*.csv)"), "csv"});
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        dialog->reject();
    }
    // Closed and gone, it has written nothing in the config folder: neither
    // Qt's QtProject.conf nor anything else.
    QCOMPARE(QDir(m_config.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

QTEST_MAIN(TestSaveDialog)
#include "tst_savedialog.moc"
