/*
 * Fetches pages from servers on the local machine and checks the returned code, the bytes left in
 * the target and the warnings handed to a callback. A Python HTTP server covers ordinary pages
 * from a temporary folder; a scripted server sends fixed bytes and then closes, resets or stalls.
 * A page read in full gives 0, a 404 gives -2 without a warning, and the other failures tested
 * give -1. What arrived before a failure is kept. Folder and Python server are set up once and
 * shared, while the collected warnings are emptied after each run.
 */
#include "FetchPage.h"
#include "PromoState.h"
#include "PythonHttpServer.h"
#include "ScriptedHttpServer.h"

#include <QFile>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// The error number, a CR LF and the description follow this in a full warning.
const QString WarningHead = QStringLiteral("例外が発生しました。回線を確認し再起動してください。\r\nエラー: ");

// Repeats the alphabet. 1024 is no multiple of 26, so a block of that size read twice or left out
// in the middle would break the sequence and not just change the length.
QByteArray pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

// Takes the length to announce and not the body, so a test can promise 2000 bytes and send only
// 700.
QByteArray okHeaders(qsizetype contentLength)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
        + QByteArray::number(contentLength) + "\r\n\r\n";
}

} // namespace

class FetchPageTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void realServer_data();
    void realServer();
    void sendsGetWithUserAgent();
    void refusedConnection();
    void resetHalfWay();
    void timeLimit_data();
    void timeLimit();
    void unknownKind_data();
    void unknownKind();
    void warningCutsDescription_data();
    void warningCutsDescription();

private:
    int fetch(const QUrl& url, QByteArray& target, const PageFetcher& fetcher = PageFetcher());

    // Declared before m_server, so it is destroyed after it: the folder outlives the server that
    // serves it.
    QTemporaryDir m_pages;
    PythonHttpServer m_server;
    QStringList m_warnings;
};

void FetchPageTest::initTestCase()
{
    // The fetch uses the system's proxy settings; loopback must be reached directly.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                             "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
        qunsetenv(name);

    QVERIFY(m_pages.isValid());
    const auto write = [this](const QString& name, const QByteArray& bytes) {
        QFile file(m_pages.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    };
    // The backslashes are doubled, so the file holds \r\n as four plain characters and no line
    // break. The fetch has to hand them on as they are.
    write(QStringLiteral("pr.html"), QByteArrayLiteral("毎日の体重\\r\\n記録しましょう"));
    write(QStringLiteral("empty.html"), QByteArray());
    write(QStringLiteral("1024.html"), pattern(1024));
    write(QStringLiteral("1025.html"), pattern(1025));
    // The length is given because a plain literal would end at its zero byte: 6 + 1 + 5 = 12.
    write(QStringLiteral("zero.html"), QByteArray("before\0after", 12));
    write(QStringLiteral("1mib.html"), pattern(PageFetcher::MaxBodySize));
    write(QStringLiteral("over1mib.html"), pattern(PageFetcher::MaxBodySize + 1));
    QVERIFY(QDir(m_pages.path()).mkdir(QStringLiteral("folder")));
    write(QStringLiteral("folder/index.html"), QByteArrayLiteral("reached after the redirect"));

    QVERIFY2(m_server.start(m_pages.path()), qPrintable(m_server.why()));
}

// Qt Test calls this after each row of a table too, so a warning from one row cannot show up in
// the next.
void FetchPageTest::cleanup()
{
    m_warnings.clear();
}

int FetchPageTest::fetch(const QUrl& url, QByteArray& target, const PageFetcher& fetcher)
{
    return FetchPageInto(url, target, [this](const QString& text) { m_warnings.append(text); }, fetcher);
}

void FetchPageTest::realServer_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("warnings");

    const QStringList none;
    QTest::newRow("200") << "/pr.html" << 0 << QByteArrayLiteral("毎日の体重\\r\\n記録しましょう") << none;
    // http.server sends an error page of its own along with the 404, and none of it may reach the
    // target.
    QTest::newRow("404 reads nothing") << "/missing.html" << -2 << QByteArray() << none;
    // http.server redirects a folder without its slash to the folder with it.
    QTest::newRow("redirect followed") << "/folder" << 0 << QByteArrayLiteral("reached after the redirect")
                                       << none;
    QTest::newRow("empty page") << "/empty.html" << 0 << QByteArray() << none;
    QTest::newRow("1024 bytes") << "/1024.html" << 0 << pattern(1024) << none;
    QTest::newRow("1025 bytes") << "/1025.html" << 0 << pattern(1025) << none;
    QTest::newRow("zero byte kept in the body") << "/zero.html" << 0 << QByteArray("before\0after", 12)
                                                << none;
    // The limit itself is still a whole page. One byte more gives -1 and a warning, with the first
    // 1048576 bytes kept.
    QTest::newRow("exactly 1 MiB") << "/1mib.html" << 0 << pattern(PageFetcher::MaxBodySize) << none;
    QTest::newRow("over 1 MiB keeps the first MiB")
        << "/over1mib.html" << -1 << pattern(PageFetcher::MaxBodySize)
        << QStringList{WarningHead + QStringLiteral("299\r\nページが大きすぎます（先頭の 1048576 バイトだけを読み込みました）")};
}

void FetchPageTest::realServer()
{
    QFETCH(QString, path);
    QFETCH(int, result);
    QFETCH(QByteArray, body);
    QFETCH(QStringList, warnings);

    // Not empty on purpose: the rows for the missing and the empty page expect nothing in it, so
    // the old content has to go even when no byte arrives.
    QByteArray target("left from before");
    QCOMPARE(fetch(m_server.url(path), target), result);
    // Compared before the content, so that a difference in a 1 MiB page is first reported as two
    // plain numbers.
    QCOMPARE(target.size(), body.size());
    QCOMPARE(target, body);
    QCOMPARE(m_warnings, warnings);
}

void FetchPageTest::sendsGetWithUserAgent()
{
    ScriptedHttpServer server(okHeaders(2) + "ok", ScriptedHttpServer::Ending::Close);
    QVERIFY(server.listen());

    QByteArray target;
    QCOMPARE(fetch(server.url(QStringLiteral("/pr/brelvik/url.html")), target), 0);
    QCOMPARE(target, QByteArrayLiteral("ok"));
    QVERIFY2(server.request().startsWith("GET /pr/brelvik/url.html HTTP/1.1\r\n"), server.request().constData());
    // The line breaks on both sides pin down the whole header line, so a longer value would not
    // match.
    QVERIFY2(server.request().contains("\r\nUser-Agent: HTTP Get Deal\r\n"), server.request().constData());
}

void FetchPageTest::refusedConnection()
{
    // A port that was free a moment ago and has nobody listening now.
    quint16 port = 0;
    {
        // Without a port in the call, listen() lets the system pick a free one. The end of the
        // block destroys the probe and closes the port, while its number lives on outside.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    QByteArray target;
    QCOMPARE(fetch(QUrl(QStringLiteral("http://127.0.0.1:%1/pr/brelvik/pr.html").arg(port)), target), -1);
    QVERIFY(target.isEmpty());
    QCOMPARE(m_warnings, QStringList{QStringLiteral(
                             "例外が発生しました。回線を確認し再起動してください。\r\nエラー: 1\r\nConnection refused")});
}

void FetchPageTest::resetHalfWay()
{
    const QByteArray half = pattern(700);
    // 700 of the 2000 announced bytes arrive before the reset, and those 700 must still be in the
    // target.
    ScriptedHttpServer server(okHeaders(2000) + half, ScriptedHttpServer::Ending::Reset);
    QVERIFY(server.listen());

    QByteArray target;
    QCOMPARE(fetch(server.url(QStringLiteral("/pr.html")), target), -1);
    QCOMPARE(target, half);
    // Qt names a reset from the peer as it names a close.
    QCOMPARE(m_warnings, QStringList{WarningHead + QStringLiteral("2\r\nConnection closed")});
}

void FetchPageTest::timeLimit_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("kept");

    // Both rows end in the same warning: the limit covers the fetch up to the last byte, not only
    // the wait for a first answer.
    QTest::newRow("never answers") << QByteArray() << QByteArray();
    QTest::newRow("stops half-way through the body") << okHeaders(2000) + pattern(700) << pattern(700);
}

void FetchPageTest::timeLimit()
{
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, kept);

    ScriptedHttpServer server(answer, ScriptedHttpServer::Ending::Stall);
    QVERIFY(server.listen());
    PageFetcher fetcher;
    // This is the 0.2 seconds named in the warning. It applies to this fetcher alone; the other
    // tests use a default PageFetcher.
    fetcher.setTimeLimit(200ms);

    QByteArray target;
    QCOMPARE(fetch(server.url(QStringLiteral("/pr.html")), target, fetcher), -1);
    QCOMPARE(target, kept);
    QCOMPARE(m_warnings, QStringList{WarningHead + QStringLiteral(
                                         "4\r\nタイムアウトしました（0.2 秒以内にページを読み終えられませんでした）")});
}

void FetchPageTest::unknownKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("2") << 2;
    QTest::newRow("-1") << -1;
}

void FetchPageTest::unknownKind()
{
    QFETCH(int, kind);
    // Both globals start with a value, so that clearing or overwriting either would show. An
    // unknown kind returns -1, touches neither and gives no warning.
    g_strPrText = "text";
    g_strLinkUrl = "link";

    QCOMPARE(FetchPage(kind, [this](const QString& text) { m_warnings.append(text); }), -1);
    QCOMPARE(g_strPrText, QByteArrayLiteral("text"));
    QCOMPARE(g_strLinkUrl, QByteArrayLiteral("link"));
    QVERIFY(m_warnings.isEmpty());
    // The globals outlive the test, so they are emptied again.
    g_strPrText.clear();
    g_strLinkUrl.clear();
}

void FetchPageTest::warningCutsDescription_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("shown");

    QTest::newRow("short kept") << "Connection refused" << "Connection refused";
    // The limit is 511 bytes of UTF-8, not a number of characters. ASCII shows it directly, one
    // byte each; the rows below show that a character is dropped whole when its last byte would
    // not fit.
    QTest::newRow("511 ASCII bytes kept") << QString(511, u'x') << QString(511, u'x');
    QTest::newRow("512 ASCII bytes cut") << QString(512, u'x') << QString(511, u'x');
    // Three bytes each: 170 of them fill 510 bytes, the 171st would not fit.
    QTest::newRow("Japanese cut at a character") << QString(200, u'あ') << QString(170, u'あ');
    // Four bytes each (a surrogate pair in UTF-16): 127 fit in 508 bytes.
    const QString smile = QStringLiteral("😀");
    QTest::newRow("four-byte characters cut whole") << smile.repeated(130) << smile.repeated(127);
}

void FetchPageTest::warningCutsDescription()
{
    QFETCH(QString, description);
    QFETCH(QString, shown);

    QCOMPARE(FetchWarningText(InternetError(12, description)), WarningHead + QStringLiteral("12\r\n") + shown);
}

// Network replies need an event loop and so a QCoreApplication, but no window.
QTEST_GUILESS_MAIN(FetchPageTest)
#include "tst_fetchpage.moc"
