#include "EventGuard.h"
#include "FileCause.h"
#include "FileError.h"
#include "FolderFlushError.h"
#include "MessageBox.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <new>
#include <stdexcept>

// The event guard: every kind of error a handler can meet becomes one box
// over the window, the rest of the handler is skipped, and the window stays.
class TestEventGuard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void guardShowsErrors_data();
    void guardShowsErrors();

private:
    QWidget m_owner;
    MessageBox::Recorder m_boxes;
};

void TestEventGuard::initTestCase()
{
    // The application box's caption, as the application object sets it.
    QCoreApplication::setApplicationName(QStringLiteral("brelvik"));
}

void TestEventGuard::init()
{
    m_owner.show();
}

void TestEventGuard::cleanup()
{
    m_owner.hide();
    m_boxes.shown.clear();
}

namespace {

// A feature's own error, which the guard knows only as one that words its box.
class FeatureError : public ShownError
{
public:
    QString shownText() const override { return QStringLiteral("その機能の言葉で、何が起きたか。"); }
};

// Throws what the guard has to answer for; kind -1 throws nothing.
void raise(int kind)
{
    switch (kind) {
    case 0:
        throw FileError(QStringLiteral("/data/brelvik.csv"), QStringLiteral("ファイルが見つかりません。"));
    case 1:
        throw FeatureError();
    case 2:
        throw std::runtime_error("boom");
    case 3:
        throw 42;
    case 4:
        throw std::bad_alloc();
    case 5:
        throw FolderFlushError(QStringLiteral("/data/brelvik.csv"), FileCause::recordNotFlushed(QStringLiteral("EIO")),
                               QStringLiteral("EIO"));
    default:
        break;
    }
}

} // namespace

void TestEventGuard::guardShowsErrors_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("icon");
    const int error = int(MessageBox::Icon::Error);
    QTest::newRow("no error: the handler runs to its end") << -1 << QString() << error;
    QTest::newRow("file error names file and cause")
        << 0 << QStringLiteral("ファイル「/data/brelvik.csv」を処理できませんでした。\nファイルが見つかりません。") << error;
    QTest::newRow("a feature's error words its own box") << 1 << QStringLiteral("その機能の言葉で、何が起きたか。") << error;
    QTest::newRow("other exception") << 2 << EventGuard::unexpectedErrorText() << error;
    QTest::newRow("not even an exception") << 3 << EventGuard::unexpectedErrorText() << error;
    QTest::newRow("out of memory") << 4 << EventGuard::outOfMemoryText() << error;
    // The record is in the log: a warning that says what is in doubt.
    QTest::newRow("folder not flushed")
        << 5 << QStringLiteral("ファイル「/data/brelvik.csv」\n") + FileCause::recordNotFlushed(QStringLiteral("EIO"))
        << int(MessageBox::Icon::Warning);
}

void TestEventGuard::guardShowsErrors()
{
    QFETCH(int, kind);
    QFETCH(QString, expected);
    QFETCH(int, icon);
    bool restRan = false;
    const bool ok = EventGuard::run(&m_owner, [&] {
        raise(kind);
        restRan = true;
    });
    QCOMPARE(ok, kind < 0);
    QCOMPARE(restRan, kind < 0);
    QVERIFY(m_owner.isVisible());
    if (kind < 0) {
        QVERIFY(m_boxes.shown.isEmpty());
        return;
    }
    QCOMPARE(m_boxes.shown.size(), 1);
    const MessageBox::Shown& box = m_boxes.shown[0];
    QCOMPARE(box.caption, QStringLiteral("brelvik"));
    QCOMPARE(int(box.icon), icon);
    QCOMPARE(box.owner.data(), &m_owner);
    QCOMPARE(box.text, expected);
}

QTEST_MAIN(TestEventGuard)
#include "tst_eventguard.moc"
