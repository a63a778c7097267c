// The causes of file errors as the message boxes tell them: the usual system
// errors in Japanese, whether they come as a number or as Qt's text for it,
// and any other in the system's own words.
#include "FileCause.h"

#include <QTest>

#include <cerrno>

class TestFileCause : public QObject
{
    Q_OBJECT

private slots:
    void systemCause_data();
    void systemCause();
    void otherCausesKeepTheSystemsText();
    void detailBeforeItsSentencesFullStop_data();
    void detailBeforeItsSentencesFullStop();
};

void TestFileCause::systemCause_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("told");
    QTest::newRow("ENOENT") << ENOENT << QStringLiteral("ファイルまたはフォルダーが見つかりません");
    QTest::newRow("EACCES") << EACCES << QStringLiteral("アクセスが拒否されました");
    QTest::newRow("EPERM") << EPERM << QStringLiteral("この操作は許可されていません");
    QTest::newRow("EROFS") << EROFS << QStringLiteral("読み取り専用のファイルシステムです");
    QTest::newRow("ELOOP") << ELOOP << QStringLiteral("シンボリックリンクが循環しているか、階層が深すぎます");
    QTest::newRow("ENOSPC") << ENOSPC << QStringLiteral("ディスクの空き領域が足りません");
    QTest::newRow("EDQUOT") << EDQUOT << QStringLiteral("ディスクの使用量が割り当ての上限を超えています");
    QTest::newRow("EFBIG") << EFBIG << QStringLiteral("ファイルサイズの上限を超えています");
    QTest::newRow("EISDIR") << EISDIR << QStringLiteral("ファイルではなくフォルダーです");
    QTest::newRow("ENOTDIR") << ENOTDIR << QStringLiteral("パスの途中にフォルダーではないものがあります");
    QTest::newRow("EBUSY") << EBUSY << QStringLiteral("ファイルまたはデバイスが使用中です");
    QTest::newRow("EIO") << EIO << QStringLiteral("入出力エラーが発生しました");
}

void TestFileCause::systemCause()
{
    QFETCH(int, error);
    QFETCH(QString, told);
    QCOMPARE(FileCause::systemCause(error), told);
    // What QFile and QSaveFile report is Qt's text for the same number.
    QCOMPARE(FileCause::systemCause(qt_error_string(error)), told);
    // In the sentence that a box shows.
    QCOMPARE(FileCause::cannotWrite(FileCause::systemCause(error)), QStringLiteral("ファイルに書き込めません（%1）。").arg(told));
}

void TestFileCause::otherCausesKeepTheSystemsText()
{
    const QString system = qt_error_string(ENAMETOOLONG);
    QVERIFY(!system.isEmpty());
    QCOMPARE(FileCause::systemCause(ENAMETOOLONG), system);
    QCOMPARE(FileCause::cannotOpen(FileCause::systemCause(ENAMETOOLONG)),
             QStringLiteral("ファイルを開けません（%1）。").arg(system));
    // A text that names no number at all is passed on as it is.
    const QString other = QStringLiteral("Error while renaming: the disk went away");
    QCOMPARE(FileCause::systemCause(other), other);
}

QTEST_GUILESS_MAIN(TestFileCause)
void TestFileCause::detailBeforeItsSentencesFullStop_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("expected");

    const QString eio = QStringLiteral("入出力エラーが発生しました");
    QTest::newRow("one sentence") << FileCause::cannotRead(eio)
                                  << QStringLiteral("ファイルを読み込めません（入出力エラーが発生しました）。");
    QTest::newRow("no detail") << FileCause::cannotRead(QString()) << QStringLiteral("ファイルを読み込めません。");
    // The detail explains the first sentence, not the advice after it.
    QTest::newRow("folder not writable")
        << FileCause::folderNotWritable(QStringLiteral("/data"), eio)
        << QStringLiteral("フォルダー「/data」に書き込めないため、保存できません（入出力エラーが発生しました）。"
                          "このフォルダーに書き込めるようにするか、別のフォルダーを選んでください。");
    QTest::newRow("record not flushed")
        << FileCause::recordNotFlushed(eio)
        << QStringLiteral("記録はファイルに書き込みましたが、フォルダーの更新をディスクに確定できませんでした（入出力エラーが発生しました）。"
                          "停電などがあると、この記録は失われるおそれがあります。");
    QTest::newRow("folder not flushed")
        << FileCause::folderNotFlushed(eio)
        << QStringLiteral("新しい内容はファイルに書き込みましたが、フォルダーの更新をディスクに確定できませんでした（入出力エラーが発生しました）。"
                          "停電などがあると、この変更は失われるおそれがあります。");
}

void TestFileCause::detailBeforeItsSentencesFullStop()
{
    QFETCH(QString, cause);
    QFETCH(QString, expected);
    QCOMPARE(cause, expected);
}

#include "tst_filecause.moc"
