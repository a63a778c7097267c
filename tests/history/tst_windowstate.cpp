#include "HistoryChart.h"
#include "HistoryWindow.h"
#include "LogFolderFixture.h"
#include "MessageBox.h"
#include "UserSettings.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QTest>

#include <unistd.h>

#include <memory>

// What the history window keeps in the user's settings when it closes (its
// size, the goal) never lands on the log, whatever the settings file leads to.

namespace {

const QByteArray kLog = ",1,2011_10_14,07:00,170,61,21.107\r\n,2,2011_10_15,07:05,170,60,20.761\r\n";

} // namespace

class TestWindowState : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void closingKeepsTheLog_data();
    void closingKeepsTheLog();
    void keptWhereSettingsAreOurs();

private:
    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<LogFolderFixture> m_folder;
    QByteArray m_configBefore;
};

void TestWindowState::init()
{
    m_config = std::make_unique<QTemporaryDir>();
    QVERIFY(m_config->isValid());
    m_configBefore = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
    m_folder = std::make_unique<LogFolderFixture>(kLog);
    QVERIFY(m_folder->isValid());
    QVERIFY(QDir().mkpath(QFileInfo(UserSettings::filePath()).absolutePath()));
}

void TestWindowState::cleanup()
{
    m_folder.reset();
    qputenv("XDG_CONFIG_HOME", m_configBefore);
    m_config.reset();
}

void TestWindowState::closingKeepsTheLog_data()
{
    QTest::addColumn<bool>("hardLink");
    QTest::newRow("settings a symbolic link to the log") << false;
    QTest::newRow("settings a hard link to the log") << true;
}

void TestWindowState::closingKeepsTheLog()
{
    QFETCH(bool, hardLink);
    const QByteArray log = QFile::encodeName(m_folder->logPath());
    const QByteArray settings = QFile::encodeName(UserSettings::filePath());
    QCOMPARE(hardLink ? ::link(log.constData(), settings.constData()) : ::symlink(log.constData(), settings.constData()), 0);

    MessageBox::Recorder boxes;
    {
        HistoryWindow window(m_folder->logPath(), nullptr, 100);
        window.show();
        window.chart()->goalBox()->setValue(58.5);
        window.resize(900, 700);
        window.reject();
    }
    QCOMPARE(m_folder->logBytes(), kLog);
    // Told once in that window, not once for each setting.
    // Told once in that window, as its first read found it: the log's lines are no settings.
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown[0].text, UserSettings::notSettingsText(UserSettings::filePath()));
}

void TestWindowState::keptWhereSettingsAreOurs()
{
    MessageBox::Recorder boxes;
    {
        HistoryWindow window(m_folder->logPath(), nullptr, 100);
        window.show();
        window.resize(900, 700);
        window.reject();
    }
    QVERIFY(boxes.shown.isEmpty());
    QSettings settings(UserSettings::filePath(), QSettings::NativeFormat);
    QCOMPARE(settings.value(QStringLiteral("history/windowSize")).toSize(), QSize(900, 700));
    QCOMPARE(m_folder->logBytes(), kLog);
}

QTEST_MAIN(TestWindowState)
#include "tst_windowstate.moc"
