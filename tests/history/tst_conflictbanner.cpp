/*
 * Runs a real HistoryWindow on a log in a temporary folder, puts conflict-named files beside that
 * log, and checks the banner, the files left on disk and the message boxes asked for. Some tests
 * wait for the window to notice a change in the folder by itself, others call findCopies() to make
 * it look at once. The recorder in m_boxes stands in for the user, so its yes has to be set before
 * the click or import that raises a question. Trash::homeTrash() lies under the temporary data
 * folder set in init(), so a file found there was put there by the test at hand.
 */
#include "ConflictBanner.h"
#include "HistoryWindow.h"
#include "ImportPreview.h"
#include "LogFolderFixture.h"
#include "MessageBox.h"
#include "NextModal.h"
#include "RecordsFromElsewhere.h"
#include "Trash.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <unistd.h>

#include <memory>

// The conflict copies a sync engine leaves beside the log, seen from the
// history window: found while it is open, offered to the trash when they hold
// nothing the log lacks, moved only into a real trash, and never the log
// itself, whatever name leads to it.

namespace {

// The last field is the weight over the square of the height in metres: 61 / (1.70 * 1.70) =
// 21.107.
const QByteArray k14 = ",1,2011_10_14,07:00,170,61,21.107\r\n";
const QByteArray k15 = ",2,2011_10_15,07:05,170,60,20.761\r\n";
const QByteArray k16 = ",3,2011_10_16,07:05,170,60.5,20.934\r\n";
const QString kCopy = QStringLiteral("brelvik.sync-conflict-20111016-071000-ABCDEFG.csv");

} // namespace

class TestConflictBanner : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init() before and cleanup() after each test function and each data row, so both
    // rows of theLogIsNoCopy() start without a trash.
    void init();
    void cleanup();

    void theLogIsNoCopy_data();
    void theLogIsNoCopy();
    void copyWrittenWhileOpenShows();
    void heldCopyMovedToTheTrash();
    void copyWithNewRecordsNotOffered();
    void copyChangedSinceShownIsKept();

private:
    // The reference holds until cleanup() or another open() replaces m_window.
    HistoryWindow& open(const QByteArray& log);
    // Needs m_folder, so a test calls open() or makes the fixture first.
    QString inFolder(const QString& name) const { return QDir(m_folder->path()).filePath(name); }
    void write(const QString& name, const QByteArray& bytes) const;
    QList<MessageBox::Shown> trashBoxes() const;

    std::unique_ptr<QTemporaryDir> m_home;
    QByteArray m_configBefore;
    QByteArray m_dataBefore;
    std::unique_ptr<MessageBox::Recorder> m_boxes;
    std::unique_ptr<LogFolderFixture> m_folder;
    std::unique_ptr<HistoryWindow> m_window;
};

void TestConflictBanner::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    // Saved before the lines below overwrite them, for cleanup() to put back.
    m_configBefore = qgetenv("XDG_CONFIG_HOME");
    m_dataBefore = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home->filePath(QStringLiteral(".config"))));
    // No trash yet, nor its data folder: as on a new account.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home->filePath(QStringLiteral(".local/share"))));
    m_boxes = std::make_unique<MessageBox::Recorder>();
}

void TestConflictBanner::cleanup()
{
    // The window goes before the folder it watches, and the temporary home goes last, once the
    // environment no longer points into it.
    m_window.reset();
    m_folder.reset();
    m_boxes.reset();
    qputenv("XDG_CONFIG_HOME", m_configBefore);
    qputenv("XDG_DATA_HOME", m_dataBefore);
    m_home.reset();
}

HistoryWindow& TestConflictBanner::open(const QByteArray& log)
{
    m_folder = std::make_unique<LogFolderFixture>(log);
    m_window = std::make_unique<HistoryWindow>(m_folder->logPath(), nullptr, 100);
    m_window->show();
    // Only a warning, as QVERIFY returns without a value and cannot be used in a function that
    // returns a reference.
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        qWarning("the history window never showed");
    return *m_window;
}

void TestConflictBanner::write(const QString& name, const QByteArray& bytes) const
{
    QFile file(inFolder(name));
    // WriteOnly truncates, so a second write of the same name replaces the content. A failure ends
    // the run, where QVERIFY would leave only this helper and let the test go on.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(name));
}

QList<MessageBox::Shown> TestConflictBanner::trashBoxes() const
{
    QList<MessageBox::Shown> boxes;
    // Kept in the order shown; boxes with other captions, such as an import's, are left out.
    for (const MessageBox::Shown& shown : std::as_const(m_boxes->shown)) {
        if (shown.caption == RecordsFromElsewhere::kTrashCaption)
            boxes << shown;
    }
    return boxes;
}

void TestConflictBanner::theLogIsNoCopy_data()
{
    QTest::addColumn<bool>("hardLink");
    QTest::newRow("a conflict-named symbolic link to the log") << false;
    // A hard link has no target to resolve: only the file's identity on disk tells that it is the
    // log.
    QTest::newRow("a conflict-named hard link to the log") << true;
}

void TestConflictBanner::theLogIsNoCopy()
{
    QFETCH(bool, hardLink);
    m_folder = std::make_unique<LogFolderFixture>(k14 + k15);
    const QByteArray log = QFile::encodeName(m_folder->logPath());
    const QByteArray copy = QFile::encodeName(inFolder(kCopy));
    QCOMPARE(hardLink ? ::link(log.constData(), copy.constData()) : ::symlink(log.constData(), copy.constData()), 0);
    // Not through open(), which would make a new folder: the link has to be there before the
    // window first looks.
    m_window = std::make_unique<HistoryWindow>(m_folder->logPath(), nullptr, 100);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Not shown as a copy: merging it would merge the log with itself.
    QVERIFY(m_window->elsewhere()->banner()->isHidden());
    QVERIFY(m_window->elsewhere()->banner()->copies().isEmpty());

    // The log itself taken in, as 取り込む…, --import or the file manager do it.
    m_boxes->yes = true;
    // Set up before importFile(), because the preview runs its own event loop and the timer acts
    // from within it. With the import button disabled, accept() closes the preview as accepted,
    // where NextModal would reject it.
    NextModal<ImportPreview> importing([](ImportPreview& preview) {
        if (preview.importButton()->isEnabled())
            QTest::mouseClick(preview.importButton(), Qt::LeftButton);
        else
            preview.accept();
    });
    m_window->elsewhere()->importFile(m_folder->logPath());
    // Without a preview, the checks below would pass with nothing imported.
    QVERIFY(importing.seen());
    QVERIFY(trashBoxes().isEmpty());
    QCOMPARE(m_folder->logBytes(), k14 + k15);
    QVERIFY(QFileInfo(m_folder->logPath()).isFile());
    QVERIFY(!QFileInfo::exists(Trash::homeTrash()));
}

void TestConflictBanner::copyWrittenWhileOpenShows()
{
    HistoryWindow& window = open(k14 + k15);
    ConflictBanner& banner = *window.elsewhere()->banner();
    QVERIFY(banner.isHidden());
    // Written in pieces, as a sync engine does.
    write(kCopy, k14);
    // The first piece alone holds nothing new; the whole copy adds the 16th.
    write(kCopy, k14 + k15 + k16);
    QTRY_VERIFY_WITH_TIMEOUT(banner.isVisible(), 5000);
    QCOMPARE(banner.copies().size(), 1);
    QCOMPARE(banner.copies()[0].path, inFolder(kCopy));
    QCOMPARE(banner.mergeButtons().size(), 1);
    QVERIFY(window.focusWidget());
    // Gone again, the banner goes too.
    QVERIFY(QFile::remove(inFolder(kCopy)));
    QTRY_VERIFY_WITH_TIMEOUT(banner.isHidden(), 5000);
}

void TestConflictBanner::heldCopyMovedToTheTrash()
{
    // The copy's records are all in the log, under other numbers.
    HistoryWindow& window = open(k14 + k15 + k16);
    // The 16th is number 2 here but 3 in the log, so a match on the number would fail.
    write(kCopy, ",1,2011_10_14,07:00,170,61,21.107\r\n,2,2011_10_16,07:05,170,60.5,20.934\r\n");
    window.elsewhere()->findCopies();
    ConflictBanner& banner = *window.elsewhere()->banner();
    QCOMPARE(banner.trashButtons().size(), 1);
    QPushButton* trash = banner.trashButtons()[0];
    QVERIFY(trash);
    QCOMPARE(trash->text(), QStringLiteral("ごみ箱に移動…"));
    QCOMPARE(trash->accessibleName(), kCopy + QStringLiteral(" をごみ箱に移動"));
    QStringList lines;
    for (const QLabel* label : banner.findChildren<QLabel*>())
        lines << label->text();
    QVERIFY2(lines.contains(ConflictBanner::copyText(banner.copies()[0]) + ConflictBanner::kHeldInLog),
             qPrintable(lines.join(u'\n')));
    QVERIFY(window.focusWidget());

    m_boxes->yes = true;
    QTest::mouseClick(trash, Qt::LeftButton);
    QCOMPARE(trashBoxes().size(), 1);
    QCOMPARE(trashBoxes()[0].text, RecordsFromElsewhere::heldTrashQuestion(kCopy));
    // In the home trash, made as the desktop makes it; nothing in the log's folder.
    QVERIFY(QFileInfo::exists(Trash::homeTrash() + QStringLiteral("/files/") + kCopy));
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("brelvik.csv")});
    QCOMPARE(m_folder->logBytes(), k14 + k15 + k16);
    QVERIFY(banner.isHidden());
}

void TestConflictBanner::copyWithNewRecordsNotOffered()
{
    HistoryWindow& window = open(k14 + k15);
    write(kCopy, k14 + k15 + k16);
    window.elsewhere()->findCopies();
    ConflictBanner& banner = *window.elsewhere()->banner();
    // The list has an entry for each copy, null where the trash is not offered.
    QCOMPARE(banner.trashButtons().size(), 1);
    QVERIFY(!banner.trashButtons()[0]);
    QVERIFY(banner.heldInLog().isEmpty());
}

void TestConflictBanner::copyChangedSinceShownIsKept()
{
    HistoryWindow& window = open(k14 + k15);
    write(kCopy, k14);
    window.elsewhere()->findCopies();
    ConflictBanner& banner = *window.elsewhere()->banner();
    // value(0) gives null on an empty list, so the next check fails instead of reading out of
    // range.
    QPushButton* trash = banner.trashButtons().value(0);
    QVERIFY(trash);
    // The sync engine adds a record before the banner has looked again.
    write(kCopy, k14 + k16);
    m_boxes->yes = true;
    QTest::mouseClick(trash, Qt::LeftButton);
    // First the question, answered yes, then the warning: the copy is compared again after the
    // click, and the log lacks the 16th.
    QCOMPARE(trashBoxes().size(), 2);
    QCOMPARE(trashBoxes()[1].text, RecordsFromElsewhere::noLongerHeldText(kCopy));
    QCOMPARE(trashBoxes()[1].icon, MessageBox::Icon::Warning);
    QVERIFY(QFileInfo::exists(inFolder(kCopy)));
}

QTEST_MAIN(TestConflictBanner)
#include "tst_conflictbanner.moc"
