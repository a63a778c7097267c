/*
 * Checks which page bodies LinkToOpen turns into a URL and which it turns down. The body ends at
 * its first zero byte and loses blanks and line breaks at its end; the rest must be http or https,
 * name a host and hold no blank. Up to the host the reading is strict, after it odd characters are
 * percent-encoded. Accepted rows compare the resulting URL, refused rows only ask that there is
 * none, and the last test takes a sample page from disk through the same call.
 */
#include "LinkPolicy.h"

#include <QFile>
#include <QtTest>

class LinkPolicyTest : public QObject
{
    Q_OBJECT

private slots:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void samplePage();
};

void LinkPolicyTest::accepted_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QUrl>("url");

    const QUrl local(QStringLiteral("http://127.0.0.1:8930/pr/brelvik/index.html"));
    const QUrl secure(QStringLiteral("https://example.jp/brelvik?from=pr#top"));
    QTest::newRow("http") << QByteArrayLiteral("http://127.0.0.1:8930/pr/brelvik/index.html") << local;
    QTest::newRow("https") << QByteArrayLiteral("https://example.jp/brelvik?from=pr#top") << secure;
    QTest::newRow("http with CR LF") << QByteArrayLiteral("http://127.0.0.1:8930/pr/brelvik/index.html\r\n") << local;
    QTest::newRow("https with LF") << QByteArrayLiteral("https://example.jp/brelvik?from=pr#top\n") << secure;
    QTest::newRow("trailing blanks") << QByteArrayLiteral("https://example.jp/brelvik?from=pr#top \t\r\n ") << secure;
    // QUrl keeps a scheme in lower case, so this equals the URL written with https.
    QTest::newRow("upper-case scheme") << QByteArrayLiteral("HTTPS://example.jp/brelvik?from=pr#top") << secure;
    // Past the scheme and the host, a link is read as browsers read it.
    QTest::newRow("bar in the path") << QByteArrayLiteral("http://example.jp/a|b")
                                     << QUrl(QStringLiteral("http://example.jp/a%7Cb"));
    QTest::newRow("braces in the path") << QByteArrayLiteral("https://example.jp/pr/{x}")
                                        << QUrl(QStringLiteral("https://example.jp/pr/%7Bx%7D"));
    // No two hex digits follow this percent sign, so it stands for itself and becomes %25.
    QTest::newRow("stray percent in the query") << QByteArrayLiteral("http://example.jp/?off=50%")
                                                << QUrl(QStringLiteral("http://example.jp/?off=50%25"));
    QTest::newRow("backslash in the path") << QByteArrayLiteral("http://example.jp/a\\b")
                                           << QUrl(QStringLiteral("http://example.jp/a%5Cb"));
    // 43 bytes of link, the zero byte and 9 bytes after it make 53. The length has to be given, or
    // the array would end at the zero byte and the row would test nothing new.
    QTest::newRow("cut at the zero byte") << QByteArray("http://127.0.0.1:8930/pr/brelvik/index.html\0file:///x", 53)
                                          << local;
}

void LinkPolicyTest::accepted()
{
    QFETCH(QByteArray, body);
    QFETCH(QUrl, url);

    const std::optional<QUrl> link = LinkToOpen(body);
    // A failed QVERIFY returns from the test, so the next line does not dereference an empty
    // optional.
    QVERIFY(link.has_value());
    QCOMPARE(*link, url);
}

void LinkPolicyTest::refused_data()
{
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("only a line break") << QByteArrayLiteral("\r\n");
    // 1 + 18 = 19 bytes. Cutting at the zero byte leaves nothing, so the good link behind it does
    // not count.
    QTest::newRow("zero byte first") << QByteArray("\0http://example.jp/", 19);
    QTest::newRow("file") << QByteArrayLiteral("file:///usr/bin/xterm");
    QTest::newRow("file with a host") << QByteArrayLiteral("file://server/share/run.exe");
    QTest::newRow("javascript") << QByteArrayLiteral("javascript:alert(1)");
    QTest::newRow("mailto") << QByteArrayLiteral("mailto:pr@example.jp");
    QTest::newRow("ftp") << QByteArrayLiteral("ftp://example.jp/brelvik");
    QTest::newRow("custom scheme") << QByteArrayLiteral("ms-settings:network");
    QTest::newRow("bare absolute path") << QByteArrayLiteral("/usr/bin/xterm");
    QTest::newRow("bare relative path") << QByteArrayLiteral("brelvik.csv");
    // A drive letter with its colon has the form of a URL scheme, but it is neither http nor
    // https.
    QTest::newRow("Windows path") << QByteArrayLiteral("C:\\Windows\\System32\\calc.exe");
    QTest::newRow("UNC path") << QByteArrayLiteral("\\\\server\\share\\run.exe");
    QTest::newRow("http without a host") << QByteArrayLiteral("http:/pr/brelvik/index.html");
    QTest::newRow("http with an empty host") << QByteArrayLiteral("http:///pr/brelvik/index.html");
    QTest::newRow("space inside") << QByteArrayLiteral("http://example.jp/a b");
    // Only the end of the body is trimmed. A break further in makes the whole body unfit; the good
    // first line is not taken by itself. The next row shows the same for a blank in front.
    QTest::newRow("line break inside") << QByteArrayLiteral("http://example.jp/\r\nfile:///usr/bin/xterm");
    QTest::newRow("leading blank") << QByteArrayLiteral(" http://example.jp/");
    QTest::newRow("tab inside") << QByteArrayLiteral("http://example.jp/a\tb");
    QTest::newRow("bar in the host") << QByteArrayLiteral("http://exa|mple.jp/");
    // A browser would take this backslash for a slash. Here no slash has ended the host yet, so it
    // is refused, whereas the accepted a\b behind the slash is encoded as %5C.
    QTest::newRow("backslash after the host") << QByteArrayLiteral("http://example.jp\\evil/");
    QTest::newRow("backslashes for slashes") << QByteArrayLiteral("http:\\\\example.jp/");
    // Port numbers end at 65535.
    QTest::newRow("port out of range") << QByteArrayLiteral("http://example.jp:99999/");
}

void LinkPolicyTest::refused()
{
    QFETCH(QByteArray, body);
    const std::optional<QUrl> link = LinkToOpen(body);
    // On a failure the message names the link that came through. It is taken from the optional
    // only when there is one.
    QVERIFY2(!link.has_value(), link ? qPrintable(link->toString()) : "");
}

void LinkPolicyTest::samplePage()
{
    // The link that scripts/serve-promo serves stays on loopback.
    QFile page(QStringLiteral(BRELVIK_SAMPLE_PAGES "/pr/brelvik/url.html"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const std::optional<QUrl> link = LinkToOpen(page.readAll());
    QVERIFY(link.has_value());
    QCOMPARE(*link, QUrl(QStringLiteral("http://127.0.0.1:8930/pr/brelvik/index.html")));
    // The link's path, /pr/brelvik/index.html, is looked up below the sample folder, so the page
    // it leads to has to exist there. Moving that page or changing the port means changing
    // url.html and this test together.
    QVERIFY(QFile::exists(QStringLiteral(BRELVIK_SAMPLE_PAGES) + link->path()));
}

QTEST_GUILESS_MAIN(LinkPolicyTest)
#include "tst_linkpolicy.moc"
