/*
 * Checks the log file as a whole: reading its last line at start-up, and adding or replacing
 * today's record. A test writes the log's bytes into a fresh temporary folder, calls
 * WeightLogFile, and compares the resulting bytes and often the folder's entries, so that a
 * leftover temporary file shows up too. Failures are caught with fileErrorOf and compared by file
 * and cause. Locks, killed writers and process limits need other processes, so some tests fork
 * children and talk to them through pipes. init and cleanup move the current directory into the
 * folder and back, because the start-up read is given a bare file name.
 */
#include "FileCause.h"
#include "LogLock.h"
#include "ReplacingWrite.h"
#include "TestFiles.h"
#include "WeightLogFile.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <csignal>
#include <functional>
#include <memory>
#include <vector>
#include <unistd.h>

namespace {

// A fixed moment, so that the expected bytes can be written out in full and do not depend on the
// clock.
const QDateTime kToday(QDate(2011, 10, 15), QTime(7, 5));
// What recordToday writes for kToday, after the sequence number.
const QByteArray kTodayRest = ",2011_10_15,07:05,170,60,20.761\r\n";

QByteArray todayRecord(int sequence)
{
    return ',' + QByteArray::number(sequence) + kTodayRest;
}

// Runs body in a child process and gives back what it returned, so that
// process limits and locks taken there stay out of the test itself.
QByteArray inChild(const std::function<QByteArray()>& body)
{
    int channel[2];
    if (pipe(channel) != 0)
        qFatal("pipe failed");
    // The child gets a copy of the parent's memory, so body can read the test's variables, but
    // what it changes there is lost. Only the bytes sent through the pipe come back.
    const pid_t pid = fork();
    if (pid == 0) {
        close(channel[0]);
        const QByteArray result = body();
        [[maybe_unused]] const ssize_t written = write(channel[1], result.constData(), result.size());
        // _exit ends the child without running exit handlers or flushing buffers inherited from
        // the parent, and without returning into the test run, which would go on twice.
        _exit(0);
    }
    // The parent has to drop its own copy of the write end. While any copy is open, read waits for
    // more and never reports the end.
    close(channel[1]);
    QByteArray result;
    char buffer[256];
    // A read may give only part of the result, so pieces of up to 256 bytes are joined until read
    // returns 0 at the end of the pipe.
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, n);
    close(channel[0]);
    // Waiting comes after reading: a child blocked on a full pipe could not end while the parent
    // waited for it.
    waitpid(pid, nullptr, 0);
    return result;
}

// Another process that holds the log as an Add does, until it is destroyed.
class LockHolder
{
public:
    // Returns only after the child has taken the lock or ended without it, so a test may rely on
    // the lock as soon as locked() is true. One pipe carries the child's answer, the other tells
    // it when to let go.
    explicit LockHolder(const QString& logPath)
    {
        int locked[2];
        int release[2];
        if (pipe(locked) != 0 || pipe(release) != 0)
            qFatal("pipe failed");
        m_pid = fork();
        if (m_pid == 0) {
            close(locked[0]);
            // The child would otherwise hold a write end of the very pipe it waits on, and its
            // read would never return.
            close(release[1]);
            const auto error = fileErrorOf([&] {
                LogLock lock(logPath, 0);
                const char answer = 'y';
                // Reached only when the lock was taken. If taking it fails, no byte is sent and
                // the child exits, which closes the pipe.
                [[maybe_unused]] ssize_t n = write(locked[1], &answer, 1);
                char ignored;
                n = read(release[0], &ignored, 1); // returns once the test closes its end
            });
            _exit(error ? 1 : 0);
        }
        close(locked[1]);
        close(release[0]);
        char answer = 'n';
        // A read of 0 bytes means that the child ended without an answer, so m_locked stays false.
        m_locked = read(locked[0], &answer, 1) == 1 && answer == 'y';
        close(locked[0]);
        m_release = release[1];
    }
    ~LockHolder()
    {
        // Closing this end wakes the child, which leaves the scope of its lock and exits. Waiting
        // for it first would hang, since the child would still be waiting for this close.
        close(m_release);
        waitpid(m_pid, nullptr, 0);
    }
    bool locked() const { return m_locked; }

private:
    pid_t m_pid = -1;
    // The write end of the release pipe. Nothing is ever written to it; closing it is the signal.
    int m_release = -1;
    bool m_locked = false;
};

} // namespace

class TestWeightLogFile : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after each row of a test, so rows do not see one
    // another's files.
    void init();
    void cleanup();

    void readLastLine_data();
    void readLastLine();
    void readLastLineMissing();

    void recordToday_data();
    void recordToday();
    void permissionsKept();
    void modeOwnerAndGroupKept();
    void leftoverOfKilledAddRemoved();
    void hardLinkKeepsOldContents();
    void symlinkTargetUpdated();
    void symlinkLoopNamedAsSuch();
    void lineBreakInFieldRefused_data();
    void lineBreakInFieldRefused();
    void notARegularFile_data();
    void notARegularFile();

    void emptyPath();
    void logRemovedAfterStartup();
    void lockHeldByAnotherProcess();
    void concurrentAddsAllKept();
    void writeFails();

private:
    QString logPath() const { return m_dir->filePath(WeightLogFile::fileName()); }
    // A log of some 7 KB, older than today.
    QByteArray longerLog() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_startDir;
};

void TestWeightLogFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Remembered before the change of directory, so that cleanup can go back to it.
    m_startDir = QDir::currentPath();
    // From here the bare name from fileName() and the full path from logPath() mean the same file.
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void TestWeightLogFile::cleanup()
{
    // The folder is left before it is deleted, so the process never stands in a directory that is
    // gone.
    QDir::setCurrent(m_startDir);
    m_dir.reset();
}

QByteArray TestWeightLogFile::longerLog() const
{
    QByteArray log;
    // The lines are 35 to 37 bytes long, 7292 in all. writeFails needs this to be more than its
    // limit of 4096 bytes.
    for (int i = 1; i <= 200; ++i)
        log += ',' + QByteArray::number(i) + ",2011_01_01,07:00,170,61,21.107\r\n";
    return log;
}

void TestWeightLogFile::readLastLine_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QByteArray>("lastLine");

    const QByteArray first = ",1,2011_10_14,07:00,170,61,21.107";
    const QByteArray last = ",2,2011_10_15,07:05,170.5,60,20.645";
    QTest::newRow("empty file") << QByteArray() << QByteArray();
    // A CR LF comes back as a bare LF, so callers see one kind of line end. When the file has no
    // final line end, none is added.
    QTest::newRow("CR LF") << first + "\r\n" + last + "\r\n" << last + '\n';
    QTest::newRow("bare LF") << first + '\n' + last + '\n' << last + '\n';
    QTest::newRow("no line end") << first + "\r\n" + last << last;
    QTest::newRow("blank last line") << first + "\r\n\r\n" << QByteArray("\n");
    QTest::newRow("only a line end") << QByteArray("\r\n") << QByteArray("\n");
    // Just the one CR directly before the LF is dropped. The CR inside the line and the first of
    // the two at its end stay.
    QTest::newRow("lone CR kept") << QByteArray(",1,a\rb\r\r\n") << QByteArray(",1,a\rb\r\n");
    // A line of more than 299 bytes is read in pieces; the last piece counts.
    const QByteArray x298(298, 'x');
    // 298 bytes and the LF make 299, which still fit in one piece. With one byte more, the text
    // fills the piece and the LF alone is the next one.
    QTest::newRow("298 bytes") << first + "\r\n" + x298 + "\r\n" << x298 + '\n';
    QTest::newRow("299 bytes") << first + "\r\n" + x298 + "x\r\n" << QByteArray("\n");
    QTest::newRow("300 bytes") << first + "\r\n" + x298 + "yz\r\n" << QByteArray("z\n");
    // 4784 is 16 times 299, so the 16 pieces of x are full and the 216 bytes of y are the last
    // piece.
    QTest::newRow("5000 bytes, no line end") << first + "\r\n" + QByteArray(4784, 'x') + QByteArray(216, 'y')
                                             << QByteArray(216, 'y');
    // The text before the digits is 20 bytes long, so the first piece takes 279 of the 300 digits.
    // The last piece starts with the other 21.
    QTest::newRow("record longer than a piece") << first + "\r\n,3,2011_10_16,07:05," + QByteArray(300, '1') + ",60,1\r\n"
                                                << QByteArray(21, '1') + ",60,1\n";
}

void TestWeightLogFile::readLastLine()
{
    QFETCH(QByteArray, log);
    QFETCH(QByteArray, lastLine);
    writeBytes(logPath(), log);

    QString fullPath;
    QCOMPARE(WeightLogFile::readLastLine(WeightLogFile::fileName(), fullPath), lastLine);
    // The path handed back is absolute, although a bare name was passed in. A later Add can use it
    // whatever the current directory is then.
    QCOMPARE(fullPath, QFileInfo(logPath()).absoluteFilePath());
    QVERIFY(QFileInfo(fullPath).isAbsolute());
}

void TestWeightLogFile::readLastLineMissing()
{
    QString fullPath;
    const auto error = fileErrorOf([&] { WeightLogFile::readLastLine(WeightLogFile::fileName(), fullPath); });
    QVERIFY(error);
    QCOMPARE(error->file(), logPath());
    QCOMPARE(error->cause(), FileCause::notFound());
    // On failure the path stays empty, the value that emptyPath passes on to recordToday.
    QVERIFY(fullPath.isEmpty());
    // Reading must not create the log as a side effect.
    QVERIFY(!QFile::exists(logPath()));
}

void TestWeightLogFile::recordToday_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QByteArray>("height");
    QTest::addColumn<QByteArray>("after");
    // The number of the record before the new one, normally one less than the number written. With
    // an empty log it is 0.
    QTest::addColumn<int>("lastSeq");

    const QByteArray yesterday = ",1,2011_10_14,07:00,170,61,21.107\r\n";
    QTest::newRow("first record") << QByteArray() << kToday << QByteArray("170") << todayRecord(1) << 0;
    // A last record with today's date is replaced and its number used again. With another date it
    // is kept, and the new record gets the next number.
    QTest::newRow("same day, one digit")
        << yesterday + ",2,2011_10_15,06:00,170,61,21.107\r\n" << kToday << QByteArray("170")
        << yesterday + todayRecord(2) << 1;
    QTest::newRow("same day, several digits")
        << QByteArray(",11,2011_10_14,07:00,170,61,21.107\r\n,12,2011_10_15,06:00,170,61,21.107\r\n")
        << kToday << QByteArray("170") << ",11,2011_10_14,07:00,170,61,21.107\r\n" + todayRecord(12) << 11;
    QTest::newRow("later day") << QByteArray(",12,2011_10_14,07:00,170,61,21.107\r\n") << kToday
                               << QByteArray("170")
                               << ",12,2011_10_14,07:00,170,61,21.107\r\n" + todayRecord(13) << 12;
    // The first record is from today but the last is not, so a record is added and the earlier one
    // is not replaced.
    const QByteArray todayThenOther = ",1,2011_10_15,07:00,170,61,21.107\r\n,2,2011_10_14,07:00,170,61,21.107\r\n";
    QTest::newRow("only the last record compared")
        << todayThenOther << kToday << QByteArray("170") << todayThenOther + todayRecord(3) << 2;
    // The date decides, not the time passed: two minutes apart across midnight are two days and so
    // two records.
    const QByteArray lateEvening = ",5,2011_10_14,23:59,170,61,21.107\r\n";
    QTest::newRow("23:59 then 00:01")
        << lateEvening << QDateTime(QDate(2011, 10, 15), QTime(0, 1)) << QByteArray("170")
        << lateEvening + ",6,2011_10_15,00:01,170,60,20.761\r\n" << 5;
    // A blank last line holds neither date nor number. Today's record 5 above it is therefore not
    // replaced, and numbering starts again at 1.
    const QByteArray blankLast = ",5,2011_10_15,07:00,170,61,21.107\r\n\r\n";
    QTest::newRow("blank last line") << blankLast << kToday << QByteArray("170")
                                     << blankLast + todayRecord(1) << 0;
    QTest::newRow("bare LF, same day")
        << yesterday + ",2,2011_10_15,06:00,170,61,21.107\n" << kToday << QByteArray("170")
        << yesterday + todayRecord(2) << 1;
    // The earlier record keeps its own line end byte for byte; only the new record ends in CR LF.
    QTest::newRow("bare LF, other day")
        << QByteArray(",1,2011_10_14,07:00,170,61,21.107\n") << kToday << QByteArray("170")
        << ",1,2011_10_14,07:00,170,61,21.107\n" + todayRecord(2) << 1;
    QTest::newRow("no line end, same day")
        << yesterday + ",2,2011_10_15,06:00,170,61,21.107" << kToday << QByteArray("170")
        << yesterday + todayRecord(2) << 1;
    // The last record has no line end, so CR LF is put after it first. Without that, the new
    // record would run on in the same line.
    QTest::newRow("no line end, other day")
        << QByteArray(",1,2011_10_14,07:00,170,61,21.107") << kToday << QByteArray("170")
        << yesterday + todayRecord(2) << 1;
    const QByteArray cp932 = ",1,2011_10_14,07:00,\x82\x50\x82\x56\x82\x4f,61,21.107\r\n";
    QTest::newRow("CP932 bytes in an earlier record")
        << cp932 + ",2,2011_10_15,06:00,170,61,21.107\r\n" << kToday << QByteArray("170")
        << cp932 + todayRecord(2) << 1;
    // The height's bytes go into the log unchanged, even when they are not ASCII.
    QTest::newRow("height written as given")
        << yesterday << kToday << QByteArray("\xef\xbc\x91\xef\xbc\x97\xef\xbc\x90")
        << yesterday + ",2,2011_10_15,07:05,\xef\xbc\x91\xef\xbc\x97\xef\xbc\x90,60,20.761\r\n" << 1;
    // The number never passes the int range that earlier versions kept it in.
    const QByteArray top = ",2147483647,2011_10_14,07:00,170,61,21.107\r\n";
    // The next number would overflow int, so 2147483647 is written a second time. This is a case
    // where the returned number equals the one written.
    QTest::newRow("after the highest number") << top << kToday << QByteArray("170")
                                              << top + todayRecord(2147483647) << 2147483647;
    QTest::newRow("highest number replaced") << QByteArray(",2147483647,2011_10_15,06:00,170,61,21.107\r\n") << kToday
                                             << QByteArray("170") << todayRecord(2147483647) << 2147483646;
    // 99999999999 is read as 2147483647, and the new record gets that number as well. The old line
    // itself is not rewritten.
    const QByteArray beyond = ",99999999999,2011_10_14,07:00,170,61,21.107\r\n";
    QTest::newRow("beyond the highest number") << beyond << kToday << QByteArray("170")
                                               << beyond + todayRecord(2147483647) << 2147483647;
    // Leading blanks are skipped and reading stops at the first character that is no digit, so "
    // 7th" counts as 7 and the new number is 8.
    QTest::newRow("sequence read as atoi")
        << QByteArray(", 7th,2011_10_14,07:00,170,61,21.107\r\n") << kToday << QByteArray("170")
        << ", 7th,2011_10_14,07:00,170,61,21.107\r\n" + todayRecord(8) << 7;
}

void TestWeightLogFile::recordToday()
{
    QFETCH(QByteArray, before);
    QFETCH(QDateTime, now);
    QFETCH(QByteArray, height);
    QFETCH(QByteArray, after);
    QFETCH(int, lastSeq);
    writeBytes(logPath(), before);

    QCOMPARE(WeightLogFile().recordToday(logPath(), now, height, "60", "20.761"), lastSeq);
    QCOMPARE(readBytes(logPath()), after);
    // Just the log may be left in the folder, so a temporary or lock file that stays behind fails
    // the row.
    QCOMPARE(entriesOf(m_dir->path()), QStringList{WeightLogFile::fileName()});
}

void TestWeightLogFile::permissionsKept()
{
    writeBytes(logPath(), ",1,2011_10_14,07:00,170,61,21.107\r\n");
    const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(logPath(), permissions));

    WeightLogFile().recordToday(logPath(), kToday, "170", "60", "20.761");
    // On Unix, Qt also reports what the current user may do, in separate flags. They are masked
    // out because the expected set names just owner and group.
    QCOMPARE(QFile::permissions(logPath()) & ~(QFile::ReadUser | QFile::WriteUser), permissions);
}

void TestWeightLogFile::modeOwnerAndGroupKept()
{
    writeBytes(logPath(), ",1,2011_10_14,07:00,170,61,21.107\r\n");
    const QByteArray path = QFile::encodeName(logPath());
    // Set-group and other bits that Qt's permissions do not hold, and another
    // owner and group where this process may give them away.
    uid_t owner = geteuid();
    gid_t group = getegid();
    // Root may give a file to any owner and group. Another user can only choose a group it belongs
    // to, and if it has no second one, its own group stays and the check is weaker.
    if (owner == 0) {
        owner = 65534;
        group = 65534;
    } else {
        gid_t groups[64];
        const int count = getgroups(64, groups);
        for (int i = 0; i < count; ++i) {
            if (groups[i] != group) {
                group = groups[i];
                break;
            }
        }
    }
    QCOMPARE(chown(path.constData(), owner, group), 0);
    // The mode is set after the owner because chown can clear the set-ID bits.
    QCOMPARE(chmod(path.constData(), 02640), 0);

    WeightLogFile().recordToday(logPath(), kToday, "170", "60", "20.761");
    QCOMPARE(readBytes(logPath()), ",1,2011_10_14,07:00,170,61,21.107\r\n" + todayRecord(2));
    struct stat after;
    QCOMPARE(stat(path.constData(), &after), 0);
    // The mask keeps the permission, set-ID and sticky bits and drops the file type.
    QCOMPARE(after.st_mode & 07777, mode_t(02640));
    QCOMPARE(after.st_uid, owner);
    QCOMPARE(after.st_gid, group);
}

void TestWeightLogFile::leftoverOfKilledAddRemoved()
{
    const QByteArray before = ",1,2011_10_14,07:00,170,61,21.107\r\n";
    writeBytes(logPath(), before);
    // The user's own files beside the log are not leftovers.
    const QStringList own = {"brelvik.csv.backup", ".brelvik.csv.brelvik-new-notmine", "brelvik.csv.AbCdEf"};
    for (const QString& name : own)
        writeBytes(m_dir->filePath(name), "mine");
    const QString path = logPath();
    // An Add killed half-way: it wrote its new log and never committed it.
    inChild([&] {
        ReplacingWrite update(path);
        update.write("half a log");
        // Leaving here skips the destructor of update, as a kill would, so its temporary file
        // stays. The return below only gives the lambda its type.
        _exit(0);
        return QByteArray();
    });
    // The three own files, the log and the leftover make five. Without this check the test would
    // pass even if no leftover had been made.
    QCOMPARE(entriesOf(m_dir->path()).size(), own.size() + 2);

    WeightLogFile().recordToday(logPath(), kToday, "170", "60", "20.761");
    QCOMPARE(readBytes(logPath()), before + todayRecord(2));
    QStringList expected = own + QStringList{WeightLogFile::fileName()};
    // The lists are compared in order, so the expected names are sorted first.
    expected.sort();
    QCOMPARE(entriesOf(m_dir->path()), expected);
}

void TestWeightLogFile::hardLinkKeepsOldContents()
{
    // An Add replaces the file: a second name for the old file keeps the old
    // contents, while the log itself gets the new record.
    const QByteArray before = ",1,2011_10_14,07:00,170,61,21.107\r\n";
    writeBytes(logPath(), before);
    const QByteArray other = QFile::encodeName(m_dir->filePath("other-name.csv"));
    // Both names now lead to the same file. Writing in place would change what is read through
    // either of them.
    QCOMPARE(link(QFile::encodeName(logPath()).constData(), other.constData()), 0);

    WeightLogFile().recordToday(logPath(), kToday, "170", "60", "20.761");
    QCOMPARE(readBytes(logPath()), before + todayRecord(2));
    QCOMPARE(readBytes(QFile::decodeName(other)), before);
}

void TestWeightLogFile::lineBreakInFieldRefused_data()
{
    QTest::addColumn<QByteArray>("height");
    QTest::addColumn<QByteArray>("weight");
    QTest::addColumn<QByteArray>("bmi");

    // A line break inside a field would split the record, and the next start would take the second
    // half for the last line. A lone CR is refused as well.
    QTest::newRow("LF before the weight") << QByteArray("170") << QByteArray("\n61") << QByteArray("21.107");
    QTest::newRow("CR LF inside the height") << QByteArray("171\r\n60") << QByteArray("60") << QByteArray("20.519");
    QTest::newRow("lone CR") << QByteArray("170\r") << QByteArray("60") << QByteArray("20.761");
    QTest::newRow("in the BMI") << QByteArray("170") << QByteArray("60") << QByteArray("20.761\n");
}

void TestWeightLogFile::lineBreakInFieldRefused()
{
    QFETCH(QByteArray, height);
    QFETCH(QByteArray, weight);
    QFETCH(QByteArray, bmi);
    const QByteArray before = ",1,2011_10_14,07:00,170,61,21.107\r\n";
    writeBytes(logPath(), before);

    const auto error = fileErrorOf([&] { WeightLogFile().recordToday(logPath(), kToday, height, weight, bmi); });
    QVERIFY(error);
    QCOMPARE(error->file(), logPath());
    QCOMPARE(error->cause(), FileCause::lineBreakInField());
    // The refusal comes before anything is changed: the log keeps its bytes and no temporary file
    // is left.
    QCOMPARE(readBytes(logPath()), before);
    QCOMPARE(entriesOf(m_dir->path()), QStringList{WeightLogFile::fileName()});
}

void TestWeightLogFile::notARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("folder") << "folder";
}

void TestWeightLogFile::notARegularFile()
{
    // A FIFO would hold an open that waits for a writer: both the start-up
    // read and the Add refuse it at once.
    QFETCH(QString, kind);
    const QByteArray path = QFile::encodeName(logPath());
    // The log's own name is given to a FIFO or a folder, so both calls meet something that exists
    // but is no regular file.
    QCOMPARE(kind == "fifo" ? mkfifo(path.constData(), 0644) : mkdir(path.constData(), 0755), 0);

    QString fullPath;
    auto error = fileErrorOf([&] { WeightLogFile::readLastLine(WeightLogFile::fileName(), fullPath); });
    QVERIFY(error);
    QCOMPARE(error->file(), logPath());
    QCOMPARE(error->cause(), FileCause::notRegular());

    error = fileErrorOf([&] { WeightLogFile().recordToday(logPath(), kToday, "170", "60", "20.761"); });
    QVERIFY(error);
    QCOMPARE(error->cause(), FileCause::notRegular());
    // The entry is still there under its name: a refused Add neither replaces it nor leaves a file
    // beside it.
    QCOMPARE(entriesOf(m_dir->path()), QStringList{WeightLogFile::fileName()});
}

void TestWeightLogFile::symlinkTargetUpdated()
{
    QVERIFY(QDir(m_dir->path()).mkdir("data"));
    const QString target = m_dir->filePath("data/weights.csv");
    const QByteArray before = ",1,2011_10_14,07:00,170,61,21.107\r\n";
    writeBytes(target, before);
    // The link's target is relative, so it is looked up from the folder that holds the link.
    QVERIFY(QFile::link("data/weights.csv", logPath()));

    WeightLogFile().recordToday(logPath(), kToday, "170", "60", "20.761");
    // The record has to go into the target. Replacing the path as given would turn the link into a
    // plain file and leave the real log behind.
    QVERIFY(QFileInfo(logPath()).isSymLink());
    QCOMPARE(readBytes(target), before + todayRecord(2));
    // The target's folder is checked for leftovers too, apart from the one with the link.
    QCOMPARE(entriesOf(m_dir->filePath("data")), QStringList{"weights.csv"});
}

void TestWeightLogFile::symlinkLoopNamedAsSuch()
{
    // A link that leads back to itself is there, but can never be opened:
    // both the start-up read and the Add say so, neither calls it missing.
    QVERIFY(QFile::link(WeightLogFile::fileName(), logPath()));
    const QString loop = QStringLiteral("ファイルを開けません（シンボリックリンクが循環しているか、階層が深すぎます）。");

    QString fullPath;
    auto error = fileErrorOf([&] { WeightLogFile::readLastLine(WeightLogFile::fileName(), fullPath); });
    QVERIFY(error);
    QCOMPARE(error->cause(), loop);

    error = fileErrorOf([&] { WeightLogFile().recordToday(logPath(), kToday, "170", "60", "20.761"); });
    QVERIFY(error);
    QCOMPARE(error->file(), logPath());
    QCOMPARE(error->cause(), loop);
    QCOMPARE(entriesOf(m_dir->path()), QStringList{WeightLogFile::fileName()});
}

void TestWeightLogFile::emptyPath()
{
    const auto error = fileErrorOf([] { WeightLogFile().recordToday(QString(), kToday, "170", "60", "20.761"); });
    QVERIFY(error);
    // There is no full path to name in the message, so the plain file name is reported.
    QCOMPARE(error->file(), WeightLogFile::fileName());
    QCOMPARE(error->cause(), FileCause::notOpenedAtStartup());
    // The Add must not fall back to creating a log in the current directory.
    QVERIFY(!QFile::exists(logPath()));
}

void TestWeightLogFile::logRemovedAfterStartup()
{
    writeBytes(logPath(), ",1,2011_10_14,07:00,170,61,21.107\r\n");
    QString fullPath;
    WeightLogFile::readLastLine(WeightLogFile::fileName(), fullPath);
    QVERIFY(QFile::remove(fullPath));

    const auto error = fileErrorOf([&] { WeightLogFile().recordToday(fullPath, kToday, "170", "60", "20.761"); });
    QVERIFY(error);
    QCOMPARE(error->file(), fullPath);
    QCOMPARE(error->cause(), FileCause::notFound());
    // An Add does not create the log anew once it is gone, and it leaves no temporary or lock file
    // behind in the empty folder.
    QVERIFY(entriesOf(m_dir->path()).isEmpty());
}

void TestWeightLogFile::lockHeldByAnotherProcess()
{
    const QByteArray before = longerLog();
    writeBytes(logPath(), before);
    LockHolder other(logPath());
    QVERIFY(other.locked());

    // The other process holds the lock until the end of this function, so waiting cannot succeed
    // and the Add has to give up.
    const auto error = fileErrorOf([&] { WeightLogFile(100).recordToday(logPath(), kToday, "170", "60", "20.761"); });
    QVERIFY(error);
    QCOMPARE(error->file(), logPath());
    QCOMPARE(error->cause(), FileCause::inUse());
    QCOMPARE(readBytes(logPath()), before);
}

void TestWeightLogFile::concurrentAddsAllKept()
{
    writeBytes(logPath(), QByteArray());
    constexpr int kAdders = 8;
    // All adders start together, once the test closes its end of start.
    int start[2];
    // The adders block on this pipe. It reports its end only when no process has the write end
    // open, so none starts before the test closes it after the loop.
    QVERIFY(pipe(start) == 0);
    std::vector<pid_t> adders;
    for (int i = 0; i < kAdders; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            // The fork copied the write end too. A child that kept it would hold back itself and
            // the others.
            close(start[1]);
            char ignored;
            [[maybe_unused]] const ssize_t n = read(start[0], &ignored, 1);
            const auto error = fileErrorOf([&] {
                // Different dates keep the adders from replacing one another's record, so eight
                // Adds must leave eight records.
                WeightLogFile().recordToday(logPath(), kToday.addDays(i), "170", "60", "20.761");
            });
            // A child reports by its exit status, since a failed check in its copy of the test
            // would not reach the parent.
            _exit(error ? 1 : 0);
        }
        adders.push_back(pid);
    }
    close(start[0]);
    close(start[1]);
    for (const pid_t pid : adders) {
        int status = -1;
        waitpid(pid, &status, 0);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Each Add saw the one before it: the numbers run from 1 without a gap.
    const QList<QByteArray> records = readBytes(logPath()).split('\n');
    // The file ends with a line feed, so the split gives one empty piece after the eight records.
    QCOMPARE(records.size(), kAdders + 1);
    // The order in which the adders get the lock is open. Only the numbers are checked, not which
    // date belongs to which.
    for (int i = 0; i < kAdders; ++i)
        QVERIFY(records[i].startsWith(',' + QByteArray::number(i + 1) + ','));
}

void TestWeightLogFile::writeFails()
{
    const QByteArray before = longerLog();
    writeBytes(logPath(), before);
    const QString path = logPath();

    const QByteArray cause = inChild([&] {
        // Writing past the file size limit raises SIGXFSZ, which by default ends the process. When
        // it is ignored, the write fails with an error that can be reported.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        // The limit is set in the child, so the test itself can still write files of any size.
        setrlimit(RLIMIT_FSIZE, &limit);
        const auto error = fileErrorOf([&] { WeightLogFile().recordToday(path, kToday, "170", "60", "20.761"); });
        // The cause travels through the pipe as UTF-8. If no error came, the fixed text makes the
        // comparison fail with a readable message.
        return error ? error->cause().toUtf8() : QByteArray("no error");
    });
    QCOMPARE(QString::fromUtf8(cause), QStringLiteral("ファイルに書き込めません（ファイルサイズの上限を超えています）。"));
    // The write broke off part of the way, yet the log is whole: the new contents never took its
    // place.
    QCOMPARE(readBytes(logPath()), before);
    QCOMPARE(entriesOf(m_dir->path()), QStringList{WeightLogFile::fileName()});
}

QTEST_GUILESS_MAIN(TestWeightLogFile)
#include "tst_weightlogfile.moc"
