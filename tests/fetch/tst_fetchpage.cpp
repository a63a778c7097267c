/*
 * Runs page fetches against real loopback servers and checks the result code, the stored bytes,
 * the warnings and that no thread or socket is left behind. Most tests are tables: a _data slot
 * fills rows and the slot of the same name runs once for each. A result of 0 means a page was
 * stored, -2 that there was none to take, without a warning, and -1 a failure, which warns except
 * for an unknown kind. initTestCase must succeed first, since it registers the shared fetcher and
 * starts the shared server. Warnings collect in one list, which cleanup empties between rows.
 */
#include "FetchPage.h"
#include "PageFetcher.h"
#include "PageSource.h"
#include "PrefetchedPages.h"
#include "PromoPagesFixture.h"
#include "PromoServer.h"
#include "PromoState.h"
#include "PythonHttpServer.h"
#include "ScriptedHttpServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Every warning starts with this; the error number follows directly, then a line end and the
// description. Number 12 with "x" gives this head, "12", CR LF and "x".
const QString WarningHead = QStringLiteral("例外が発生しました。回線を確認し再起動してください。\r\nエラー: ");
// However a fetch ends, it must be back this long after its own time limit.
constexpr qint64 SlackMs = 3000;

// Byte i depends only on i, so pattern(700) is exactly the start of pattern(2000), and a body cut
// short can be compared with a shorter pattern. The letters repeat after 26: index 25 is 'z',
// index 26 is 'a' again.
QByteArray pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

// The length is only announced, and the caller appends the body. Announcing more than is sent, as
// in okHeaders(2000) + pattern(700), makes a body that ends too early.
QByteArray okHeaders(qsizetype contentLength)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
        + QByteArray::number(contentLength) + "\r\n\r\n";
}

// 64 MiB of zeros, gzip-compressed (about 64 KiB).
QByteArray gzipBomb()
{
    // If python3 is missing or fails, the output is empty or incomplete instead of an error here;
    // scriptedServer_data checks the first bytes before it uses them.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import gzip,sys; sys.stdout.buffer.write(gzip.compress(bytes(64 << 20), 9))")});
    python.waitForFinished(30000);
    return python.readAllStandardOutput();
}

// The warning as a pattern: the text after the error number is matched as a
// regular expression, so that curl's port numbers and times may vary.
QString warning(int number, const QString& description)
{
    // Only the head and the number are escaped. A description with fixed text must go through
    // literally() first, or the brackets in "Maximum (5) redirects followed" would be read as a
    // group and not match.
    return QRegularExpression::escape(WarningHead + QString::number(number) + QStringLiteral("\r\n")) + description;
}

QString literally(const QString& text)
{
    return QRegularExpression::escape(text);
}

// What a fetch could leave behind in this process.
struct Leftovers {
    qsizetype threads = 0;
    qsizetype sockets = 0;
    // QCOMPARE needs this operator; both counts must be equal, so a drop fails as well as a rise.
    bool operator==(const Leftovers&) const = default;
};

// Reads Linux's /proc: each folder under task is one thread, the calling one included, and each
// entry under fd is one open descriptor.
Leftovers leftovers()
{
    Leftovers now;
    now.threads = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // Sockets are neither plain files nor folders, so QDir lists them only with the System filter.
    for (const QString& fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        // Searched for anywhere in the target, because Qt makes the link's "socket:[number]"
        // absolute by putting the folder's path in front.
        if (QFileInfo(fds.filePath(fd)).symLinkTarget().contains(QLatin1String("socket:")))
            ++now.sockets;
    }
    return now;
}

} // namespace

namespace QTest {
// Lets a failed QCOMPARE print both counts. It has to be declared before the first comparison of
// Leftovers.
template <>
char* toString(const Leftovers& l)
{
    // Qt Test frees the returned text with delete[], so it must be a qstrdup copy and not a
    // pointer into the temporary string.
    return qstrdup(qPrintable(QStringLiteral("%1 threads, %2 sockets").arg(l.threads).arg(l.sockets)));
}
} // namespace QTest

class FetchPageTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void realServer_data();
    void realServer();
    void scriptedServer_data();
    void scriptedServer();
    void sendsPlainGetWithUserAgent();
    void refusedConnection();
    void proxiesNeverReachLoopback();
    void failureThroughProxyNamesIt();
    void fetchedAheadTakenInOrder_data();
    void fetchedAheadTakenInOrder();
    void noServerAsksNothing_data();
    void noServerAsksNothing();
    void noPageFetchSaysWhy();
    void unknownKind_data();
    void unknownKind();
    void warningCutsDescription_data();
    void warningCutsDescription();

private:
    // Fetches url into target, and checks that it ended within bound and left nothing behind.
    int fetch(const QUrl& url, QByteArray& target, std::chrono::milliseconds limit = PageFetcher::DefaultTimeLimit);
    // An empty expected means no warning at all; otherwise expected is a pattern that the one and
    // only warning must match from end to end.
    void compareWarnings(const QString& expected);

    // Registered with PageSource by address for the tests that go through FetchPage(), so it has
    // to live as long as they run. fetch() makes fetchers of its own instead.
    PageFetcher m_fetcher;
    // Folder served by m_server. Declared before it, so that the server is destroyed first and the
    // folder is removed afterwards.
    QTemporaryDir m_pages;
    PythonHttpServer m_server;
    // Filled by the callbacks passed to the fetches, in the order the warnings are given.
    QStringList m_warnings;
};

void FetchPageTest::initTestCase()
{
    // Loopback is reached directly, whatever proxy the machine has: no
    // variable is cleared here (proxiesNeverReachLoopback sets dead ones).
    PageFetcher::initHttpClient();
    PageSource::use(&m_fetcher);

    QVERIFY(m_pages.isValid());
    // A failed check inside the lambda returns from the lambda only, but still marks initTestCase
    // as failed, and Qt Test then runs none of the tests.
    const auto write = [this](const QString& name, const QByteArray& bytes) {
        QFile file(m_pages.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    };
    // The doubled backslashes put the four characters \r\n into the page, not a line end;
    // realServer expects them back unchanged.
    write(QStringLiteral("pr.html"), QByteArrayLiteral("毎日の体重\\r\\n記録しましょう"));
    write(QStringLiteral("empty.html"), QByteArray());
    write(QStringLiteral("1024.html"), pattern(1024));
    write(QStringLiteral("1025.html"), pattern(1025));
    // The length is given because a plain literal would end at the zero byte: 6 for "before", 1
    // for the zero, 5 for "after", 12 in all.
    write(QStringLiteral("zero.html"), QByteArray("before\0after", 12));
    write(QStringLiteral("1mib.html"), pattern(PageFetcher::MaxBodySize));
    // One byte over the limit, the smallest page that has to be cut.
    write(QStringLiteral("over1mib.html"), pattern(PageFetcher::MaxBodySize + 1));
    QVERIFY(QDir(m_pages.path()).mkpath(QStringLiteral("pr/brelvik")));
    // mid(1) drops the leading slash: QDir::filePath() returns an absolute path as it is, which
    // would put the file outside the served folder.
    write(g_strPrPagePath.mid(1), QByteArrayLiteral("text page"));
    write(g_strLinkPagePath.mid(1), QByteArrayLiteral("https://example.org/"));
    QVERIFY(QDir(m_pages.path()).mkdir(QStringLiteral("folder")));
    write(QStringLiteral("folder/index.html"), QByteArrayLiteral("reached after the redirect"));

    QVERIFY2(m_server.start(m_pages.path()), qPrintable(m_server.why()));
}

// Qt Test calls this after every row, not just after every test function.
void FetchPageTest::cleanup()
{
    m_warnings.clear();
    // The "nothing configured" row needs the variable unset, whatever server an earlier test
    // pointed at.
    qunsetenv(PromoServer::EnvironmentVariable);
}

int FetchPageTest::fetch(const QUrl& url, QByteArray& target, std::chrono::milliseconds limit)
{
    // A fetcher of its own keeps a row's short limit away from m_fetcher. It is still alive when
    // the leftovers are compared, so the fetch itself must have released its threads and sockets,
    // not the fetcher's destructor.
    PageFetcher fetcher;
    fetcher.setTimeLimit(limit);
    const Leftovers before = leftovers();
    QElapsedTimer took;
    took.start();
    const int result =
        FetchPageInto(url, target, [this](const QString& text) { m_warnings.append(text); }, &fetcher);
    // For a limit of 500 ms the fetch must be back in less than 3500 ms.
    const qint64 bound = limit.count() + SlackMs;
    if (took.elapsed() >= bound)
        qWarning("the fetch took %lld ms, more than its bound of %lld ms", took.elapsed(), bound);
    // QVERIFY and QCOMPARE return without a value on failure, which a function returning int
    // cannot do. Inside a lambda they still record the failure, and the caller gets the result to
    // compare.
    [&] { QVERIFY(took.elapsed() < bound); }();
    [&] { QCOMPARE(leftovers(), before); }();
    return result;
}

void FetchPageTest::compareWarnings(const QString& expected)
{
    if (expected.isEmpty()) {
        QCOMPARE(m_warnings, QStringList());
        return;
    }
    // Checked first, because a failure returns here and keeps m_warnings[0] from being read in an
    // empty list.
    QCOMPARE(m_warnings.size(), 1);
    // Anchored, so that extra text before or after the expected warning fails too.
    const QRegularExpression shown(QRegularExpression::anchoredPattern(expected));
    QVERIFY2(shown.match(m_warnings[0]).hasMatch(), qPrintable(m_warnings[0]));
}

void FetchPageTest::realServer_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("warning");

    QTest::newRow("200") << "/pr.html" << 0 << QByteArrayLiteral("毎日の体重\\r\\n記録しましょう") << QString();
    // A missing page is no error worth a warning: the result is -2, and the target is emptied of
    // its earlier content.
    QTest::newRow("404 reads nothing") << "/missing.html" << -2 << QByteArray() << QString();
    // http.server redirects a folder without its slash to the folder with it.
    QTest::newRow("redirect followed") << "/folder" << 0 << QByteArrayLiteral("reached after the redirect")
                                       << QString();
    QTest::newRow("empty page") << "/empty.html" << 0 << QByteArray() << QString();
    QTest::newRow("1024 bytes") << "/1024.html" << 0 << pattern(1024) << QString();
    QTest::newRow("1025 bytes") << "/1025.html" << 0 << pattern(1025) << QString();
    QTest::newRow("zero byte kept in the body") << "/zero.html" << 0 << QByteArray("before\0after", 12)
                                                << QString();
    QTest::newRow("exactly 1 MiB") << "/1mib.html" << 0 << pattern(PageFetcher::MaxBodySize) << QString();
    // Of 1048577 bytes the first 1048576 are kept, so a result of -1 can come with a usable part
    // of the page.
    QTest::newRow("over 1 MiB keeps the first MiB")
        << "/over1mib.html" << -1 << pattern(PageFetcher::MaxBodySize)
        << warning(63, literally(QStringLiteral("ページが大きすぎます（先頭の 1048576バイトだけを読み込みました）")));
}

void FetchPageTest::realServer()
{
    QFETCH(QString, path);
    QFETCH(int, result);
    QFETCH(QByteArray, body);
    QFETCH(QString, warning);

    // Starts with old content, so that a fetch which leaves the target untouched or appends to it
    // is noticed.
    QByteArray target("left from before");
    QCOMPARE(fetch(m_server.url(path), target), result);
    // Sizes first: a wrong length then shows as two numbers instead of two long bodies.
    QCOMPARE(target.size(), body.size());
    QCOMPARE(target, body);
    compareWarnings(warning);
}

void FetchPageTest::scriptedServer_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<ScriptedHttpServer::Ending>("ending");
    QTest::addColumn<QByteArray>("flood");
    QTest::addColumn<int>("limitMs");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<int>("requests");

    using E = ScriptedHttpServer::Ending;
    const int limit = 2000;
    // Names 0.5 seconds, so it fits only the rows whose limitMs is 500; changing their limit means
    // changing this text.
    const QString timedOut = literally(QStringLiteral("タイムアウトしました（0.5秒以内にページを読み終えられませんでした）"));
    const QString tooLarge = literally(QStringLiteral("ページが大きすぎます（先頭の 1048576バイトだけを読み込みました）"));
    const QByteArray gzip = gzipBomb();
    // Stops before any row is added if Python gave no gzip data, which always starts with these
    // two bytes.
    QVERIFY(gzip.startsWith("\x1f\x8b"));

    // Two chunks, of 3 and 2 bytes, must arrive joined as "abcde", without their size lines.
    QTest::newRow("chunked body") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                                "3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n")
                                  << E::Close << QByteArray() << limit << 0 << QByteArray("abcde") << QString() << 1;
    // 700 of the 2000 announced bytes arrive before the reset. They stay in the target although
    // the fetch fails.
    QTest::newRow("reset half-way keeps the part received")
        << okHeaders(2000) + pattern(700) << E::Reset << QByteArray() << limit << -1 << pattern(700)
        << warning(56, QStringLiteral("Recv failure: Connection reset by peer")) << 1;
    QTest::newRow("never answers") << QByteArray() << E::Stall << QByteArray() << 500 << -1 << QByteArray()
                                   << warning(28, timedOut) << 1;
    QTest::newRow("body stalls half-way") << okHeaders(2000) + pattern(700) << E::Stall << QByteArray() << 500 << -1
                                          << pattern(700) << warning(28, timedOut) << 1;
    // Many short header lines run into curl's limit on all headers together, error 56 in curl's
    // own words. The next row's single endless line ends in error 27 with a text of the program's
    // own.
    QTest::newRow("header lines without end")
        << QByteArray("HTTP/1.1 200 OK\r\n") << E::Flood << QByteArray("X-Filler: abcdefghijklmnopqrstuvwxyz\r\n")
        << limit << -1 << QByteArray() << warning(56, QStringLiteral("Too large response headers: \\d+ > \\d+")) << 1;
    QTest::newRow("one header line without end")
        << QByteArray("HTTP/1.1 200 OK\r\nX-Filler: ") << E::Flood << pattern(4096) << limit << -1 << QByteArray()
        << warning(27, literally(QStringLiteral("サーバーの応答のヘッダーが大きすぎるため、読み込みを中止しました"))) << 1;
    // No length is announced, so the limit can only take effect while reading. A block of 26 * 160
    // = 4160 bytes ends on 'z', so repeated blocks run on as one pattern and the kept part equals
    // pattern(MaxBodySize).
    QTest::newRow("body without end keeps the first MiB")
        << QByteArray("HTTP/1.1 200 OK\r\n\r\n") << E::Flood << pattern(26 * 160) << limit << -1
        << pattern(PageFetcher::MaxBodySize) << warning(63, tooLarge) << 1;
    // The compressed bytes are expected as sent. Unpacked, they would be 64 MiB and run into the 1
    // MiB limit, so decoding would fail this row.
    QTest::newRow("gzip body stays compressed")
        << "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + QByteArray::number(gzip.size())
            + "\r\n\r\n" + gzip
        << E::Close << QByteArray() << limit << 0 << gzip << QString() << 1;
    // Six requests: the first one and the five redirects followed. The sixth answer redirects
    // again and ends the fetch with error 47.
    QTest::newRow("redirect to itself stops after 5")
        << QByteArray("HTTP/1.1 302 Found\r\nLocation: /pr.html\r\nContent-Length: 0\r\n\r\n") << E::Close
        << QByteArray() << limit << -1 << QByteArray()
        << warning(47, literally(QStringLiteral("Maximum (5) redirects followed"))) << 6;
    // Each hop on a connection of its own: a dropped one retried would leave
    // its failure as the detail of the error that ends the fetch.
    QTest::newRow("redirect to itself, each connection reset")
        << QByteArray("HTTP/1.1 302 Found\r\nLocation: /pr.html\r\nContent-Length: 0\r\n\r\n") << E::Reset
        << QByteArray() << limit << -1 << QByteArray()
        << warning(47, literally(QStringLiteral("Maximum (5) redirects followed"))) << 6;
    // One request only: the redirect is refused before anything is read. The pattern asks just for
    // the word "file", leaving curl free in its wording.
    QTest::newRow("redirect to a local file is not followed")
        << QByteArray("HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n") << E::Close
        << QByteArray() << limit << -1 << QByteArray() << warning(1, QStringLiteral(".*file.*")) << 1;
    // An answer whose status cannot be read is treated like one other than 200: result -2, no
    // body, no warning. The next row does the same with a two-digit code.
    QTest::newRow("no status line") << QByteArray("hello\r\n\r\nbody") << E::Close << QByteArray() << limit << -2
                                    << QByteArray() << QString() << 1;
    QTest::newRow("unreadable status code") << QByteArray("HTTP/1.1 20 OK\r\nContent-Length: 2\r\n\r\nok") << E::Close
                                            << QByteArray() << limit << -2 << QByteArray() << QString() << 1;
    QTest::newRow("500 with a body reads nothing")
        << QByteArray("HTTP/1.1 500 Oops\r\nContent-Length: 4\r\n\r\noops") << E::Close << QByteArray() << limit << -2
        << QByteArray() << QString() << 1;
    // Unlike the rows above, nothing at all was received, which is a failure with a warning and
    // not merely a missing page.
    QTest::newRow("empty reply") << QByteArray() << E::Close << QByteArray() << limit << -1 << QByteArray()
                                 << warning(52, QStringLiteral("Empty reply from server")) << 1;
}

void FetchPageTest::scriptedServer()
{
    QFETCH(QByteArray, answer);
    QFETCH(ScriptedHttpServer::Ending, ending);
    QFETCH(QByteArray, flood);
    QFETCH(int, limitMs);
    QFETCH(int, result);
    QFETCH(QByteArray, body);
    QFETCH(QString, warning);
    QFETCH(int, requests);

    // A new server for each row, so that the requests counted at the end are this row's alone.
    ScriptedHttpServer server(answer, ending, flood);
    QVERIFY2(server.listen(), qPrintable(server.why()));
    QByteArray target("left from before");
    QCOMPARE(fetch(server.url(QStringLiteral("/pr.html")), target, std::chrono::milliseconds(limitMs)), result);
    QCOMPARE(target.size(), body.size());
    QCOMPARE(target, body);
    compareWarnings(warning);
    // Catches retries and extra redirects, which the result and the body alone would not show.
    QCOMPARE(server.requests().size(), requests);
}

void FetchPageTest::sendsPlainGetWithUserAgent()
{
    ScriptedHttpServer server(okHeaders(2) + "ok", ScriptedHttpServer::Ending::Close);
    QVERIFY2(server.listen(), qPrintable(server.why()));

    QByteArray target;
    QCOMPARE(fetch(server.url(QStringLiteral("/pr/brelvik/url.html")), target), 0);
    QCOMPARE(target, QByteArrayLiteral("ok"));
    QCOMPARE(server.requests().size(), 1);
    // The added line end lets the search for a whole User-Agent line succeed even if that is the
    // last header.
    const QByteArray request = server.requests()[0] + "\r\n";
    QVERIFY2(request.startsWith("GET /pr/brelvik/url.html HTTP/1.1\r\n"), request.constData());
    QVERIFY2(request.contains("\r\nUser-Agent: HTTP Get Deal\r\n"), request.constData());
    // The body must come as sent: no compression is asked for.
    QVERIFY2(!request.toLower().contains("accept-encoding"), request.constData());
}

void FetchPageTest::refusedConnection()
{
    // Has the form address:port. The part after the colon goes into the expected warning, so the
    // port tried is checked too.
    const QString server = PromoPagesFixture::refusedServer();
    QByteArray target;
    QCOMPARE(fetch(QUrl(QStringLiteral("http://%1/pr/brelvik/pr.html").arg(server)), target), -1);
    QVERIFY(target.isEmpty());
    // Either wording is accepted for the cause; the time varies and is matched as digits.
    compareWarnings(warning(7, QStringLiteral("Failed to connect to 127\\.0\\.0\\.1 port %1 after \\d+ ms: "
                                              "(Couldn't connect to server|Connection refused)")
                                   .arg(server.section(u':', 1))));
}

namespace {

// Proxy variables pointing at a port where nothing listens, for one test.
class DeadProxies
{
public:
    // Saves the variables in kNames and sets them all to proxy; the destructor puts those back,
    // also when a failed check leaves the test early.
    explicit DeadProxies(const QString& proxy)
    {
        for (const char* name : kNames) {
            m_saved.append(qgetenv(name));
            // Kept apart from the value, so that a variable set to nothing is restored as empty
            // and an absent one is removed again.
            m_wasSet.append(qEnvironmentVariableIsSet(name));
            qputenv(name, proxy.toUtf8());
        }
        // An exception list of the machine could keep a fetch off the proxy, and the tests would
        // then prove nothing about the fetcher's own choice.
        qunsetenv("no_proxy");
        qunsetenv("NO_PROXY");
    }
    ~DeadProxies()
    {
        for (int i = 0; i < int(std::size(kNames)); ++i) {
            if (m_wasSet[i])
                qputenv(kNames[i], m_saved[i]);
            else
                qunsetenv(kNames[i]);
        }
    }

private:
    static constexpr const char* kNames[] = {"http_proxy", "https_proxy", "all_proxy"};
    // Entry i of this list and of m_wasSet belongs to kNames[i].
    QList<QByteArray> m_saved;
    QList<bool> m_wasSet;
};

} // namespace

void FetchPageTest::proxiesNeverReachLoopback()
{
    // With every proxy dead, a fetch sent through one would give -1 and a warning, so a result of
    // 0 shows that the server was reached directly.
    const DeadProxies proxies(QStringLiteral("http://") + PromoPagesFixture::refusedServer());
    QByteArray target;
    QCOMPARE(fetch(m_server.url(QStringLiteral("/pr.html")), target), 0);
    QCOMPARE(target, QByteArrayLiteral("毎日の体重\\r\\n記録しましょう"));
    // localhost too, which is not an address.
    QUrl byName = m_server.url(QStringLiteral("/pr.html"));
    byName.setHost(QStringLiteral("localhost"));
    QCOMPARE(fetch(byName, target), 0);
    // Covers both fetches, since the warnings add up within a test.
    compareWarnings(QString());
}

void FetchPageTest::failureThroughProxyNamesIt()
{
    // A server elsewhere goes through the proxy, which is all the test needs
    // to reach: the host itself is never looked up.
    const QString proxy = QStringLiteral("http://") + PromoPagesFixture::refusedServer();
    const DeadProxies proxies(proxy);
    QByteArray target;
    // The .invalid domain is reserved and never resolves. Error 7, a failed connection, instead of
    // 6, an unknown host, shows that the proxy was tried and the name was not looked up.
    QCOMPARE(fetch(QUrl(QStringLiteral("http://promo.example.invalid/pr/brelvik/pr.html")), target), -1);
    QCOMPARE(m_warnings.size(), 1);
    QVERIFY2(m_warnings[0].contains(QStringLiteral("エラー: 7\r\n")), qPrintable(m_warnings[0]));
    // The proxy must come last, after the description.
    QVERIFY2(m_warnings[0].endsWith(QStringLiteral("（プロキシ %1 を経由）").arg(proxy)), qPrintable(m_warnings[0]));
}

void FetchPageTest::fetchedAheadTakenInOrder_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("both pages served") << false;
    QTest::newRow("both refused") << true;
}

void FetchPageTest::fetchedAheadTakenInOrder()
{
    QFETCH(bool, refused);
    // Set before start(), which needs to know the server to fetch from.
    PromoPagesFixture::pointAt(refused ? PromoPagesFixture::refusedServer() : m_server.server());
    // Counted before the fetches ahead begin, so that the comparison at the end covers their
    // threads and sockets too.
    const Leftovers before = leftovers();
    const auto warn = [this](const QString& text) { m_warnings.append(text); };

    PrefetchedPages::start();
    // Each page's warning comes when that page is taken, not when its fetch ended.
    QCOMPARE(FetchPage(0, warn), refused ? -1 : 0);
    // With both refused, the count goes 0, 1, 2 as the pages are taken. A 2 here would mean that
    // the second page's warning came early.
    QCOMPARE(m_warnings.size(), refused ? 1 : 0);
    QCOMPARE(g_strPrText, refused ? QByteArray() : QByteArrayLiteral("text page"));
    QCOMPARE(FetchPage(1, warn), refused ? -1 : 0);
    QCOMPARE(m_warnings.size(), refused ? 2 : 0);
    QCOMPARE(g_strLinkUrl, refused ? QByteArray() : QByteArrayLiteral("https://example.org/"));
    // Taken once: the next fetch is made on the spot.
    QVERIFY(!PrefetchedPages::take(0));
    QCOMPARE(leftovers(), before);
    // These globals outlive the test, so they are emptied for the ones that follow.
    g_strPrText.clear();
    g_strLinkUrl.clear();
}

void FetchPageTest::noServerAsksNothing_data()
{
    QTest::addColumn<bool>("setEmpty");
    // The build's own default is no server.
    QTest::newRow("nothing configured") << false;
    QTest::newRow("set, but empty") << true;
}

void FetchPageTest::noServerAsksNothing()
{
    QFETCH(bool, setEmpty);
    if (setEmpty)
        PromoPagesFixture::pointAt(QString());
    // An empty setting has to count as no server, just like a missing one.
    QVERIFY(!PromoServer::configured());
    PrefetchedPages::start();
    QVERIFY(!PrefetchedPages::take(0));
    // Old text shows that a fetch without a server still empties both globals.
    g_strPrText = "left from before";
    g_strLinkUrl = "left from before";
    const Leftovers before = leftovers();
    const auto warn = [this](const QString& text) { m_warnings.append(text); };

    // The same silent -2 as for a missing page: having no server is not reported as an error.
    QCOMPARE(FetchPage(0, warn), -2);
    QCOMPARE(FetchPage(1, warn), -2);
    QVERIFY(g_strPrText.isEmpty());
    QVERIFY(g_strLinkUrl.isEmpty());
    QVERIFY(m_warnings.isEmpty());
    QCOMPARE(leftovers(), before);
}

void FetchPageTest::noPageFetchSaysWhy()
{
    // As when the page fetch's module cannot be loaded: each page says why, in turn.
    PromoPagesFixture::pointAt(m_server.server());
    const QString why = QStringLiteral("brelvik-pagefetch.so: cannot open shared object file");
    // No fetcher, only a reason, which FetchPage() has to report for each page.
    PageSource::use(nullptr, why);
    PrefetchedPages::start();
    QVERIFY(!PrefetchedPages::take(0));
    const auto warn = [this](const QString& text) { m_warnings.append(text); };
    QCOMPARE(FetchPage(0, warn), -1);
    QCOMPARE(FetchPage(1, warn), -1);
    // Later tests fetch through PageSource again and need the shared fetcher back.
    PageSource::use(&m_fetcher);
    // Exactly two equal warnings, one for each page, each with error number 2 and the reason given
    // above.
    QCOMPARE(m_warnings, QStringList(2, FetchWarningText(InternetError(2, why))));
    QVERIFY(g_strPrText.isEmpty());
    QVERIFY(g_strLinkUrl.isEmpty());
}

void FetchPageTest::unknownKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("2") << 2;
    QTest::newRow("-1") << -1;
}

// Only kinds 0 and 1 exist. Any other must give -1 without a warning and leave both globals as
// they were, whereas a failed fetch of a known kind empties its global.
void FetchPageTest::unknownKind()
{
    QFETCH(int, kind);
    PromoPagesFixture::pointAt(m_server.server());
    g_strPrText = "text";
    g_strLinkUrl = "link";

    QCOMPARE(FetchPage(kind, [this](const QString& text) { m_warnings.append(text); }), -1);
    QCOMPARE(g_strPrText, QByteArrayLiteral("text"));
    QCOMPARE(g_strLinkUrl, QByteArrayLiteral("link"));
    QVERIFY(m_warnings.isEmpty());
    g_strPrText.clear();
    g_strLinkUrl.clear();
}

// The description is limited to 511 bytes counted in UTF-8, not in characters, and a character
// that does not fit whole is dropped.
void FetchPageTest::warningCutsDescription_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("shown");

    QTest::newRow("short kept") << "Connection refused" << "Connection refused";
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

    // Compared as plain text, not as a pattern, so that every character kept or cut counts.
    QCOMPARE(FetchWarningText(InternetError(12, description)), WarningHead + QStringLiteral("12\r\n") + shown);
}

// Runs without a GUI application, so no display is needed. The .moc file is included below because
// the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(FetchPageTest)
#include "tst_fetchpage.moc"
