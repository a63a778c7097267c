/*
 * Checks how ProxyRoute turns a URL and the process environment into a proxy string, and how it
 * matches a host against a no_proxy list. The route rows carry name=value pairs that the test puts
 * into the real environment just before it calls proxyFor, so the variables have to be cleared
 * around each row. An empty expected string stands for a direct connection. The exempt rows hand
 * their list over as an argument and leave the environment alone.
 */
#include "ProxyRoute.h"

#include <QTest>

// Which proxy a page goes through, from the environment as curl reads it,
// with this machine always reached directly.
class ProxyRouteTest : public QObject
{
    Q_OBJECT
private slots:
    // Each case starts from no proxy variable at all, whatever the machine has.
    void init();
    // Qt Test runs init and cleanup around each data row, so what one route row sets is gone
    // before the next row, and nothing is left set after the last.
    void cleanup() { init(); }
    void route_data();
    void route();
    void exempt_data();
    void exempt();

private:
    static constexpr const char* kVariables[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                                 "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};
};

void ProxyRouteTest::init()
{
    for (const char* name : kVariables)
        qunsetenv(name);
}

void ProxyRouteTest::route_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QStringList>("environment"); // name=value pairs
    QTest::addColumn<QString>("proxy");

    // All three are set together, so a row that uses this list also shows that the scheme's own
    // variable wins over all_proxy, whose value differs.
    const QStringList dead{QStringLiteral("http_proxy=http://127.0.0.1:9"),
                           QStringLiteral("https_proxy=http://127.0.0.1:9"),
                           QStringLiteral("all_proxy=socks5://127.0.0.1:9")};
    QTest::newRow("no proxy set") << "http://promo.example.jp/pr.html" << QStringList() << QString();
    QTest::newRow("http_proxy for http") << "http://promo.example.jp/pr.html" << dead << "http://127.0.0.1:9";
    QTest::newRow("https_proxy for https") << "https://promo.example.jp/" << QStringList{"HTTPS_PROXY=http://p:3128"}
                                           << "http://p:3128";
    QTest::newRow("HTTP_PROXY is never read") << "http://promo.example.jp/" << QStringList{"HTTP_PROXY=http://p:1"}
                                              << QString();
    QTest::newRow("all_proxy otherwise") << "http://promo.example.jp/" << QStringList{"ALL_PROXY=http://p:2"}
                                         << "http://p:2";
    for (const char* loopback : {"http://127.0.0.1:8080/pr.html", "http://127.4.5.6/", "http://[::1]:80/",
                                 "http://localhost:1/", "http://LOCALHOST./", "http://app.localhost/"})
        QTest::newRow(loopback) << loopback << dead << QString();
    QTest::newRow("no_proxy names the host")
        << "http://promo.example.jp/" << dead + QStringList{"no_proxy=other.example,.example.jp"} << QString();
    QTest::newRow("no_proxy names another host")
        << "http://promo.example.jp/" << dead + QStringList{"NO_PROXY=example.com"} << "http://127.0.0.1:9";
}

void ProxyRouteTest::route()
{
    QFETCH(QString, url);
    QFETCH(QStringList, environment);
    QFETCH(QString, proxy);
    // The name is the text before the first equals sign and the value is all that follows it, so a
    // value may hold further equals signs.
    for (const QString& pair : environment)
        qputenv(pair.section(u'=', 0, 0).toLatin1().constData(), pair.section(u'=', 1).toUtf8());
    QCOMPARE(ProxyRoute::proxyFor(QUrl(url)), proxy);
}

void ProxyRouteTest::exempt_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("noProxy");
    QTest::addColumn<bool>("exempt");
    QTest::newRow("star") << "promo.example.jp" << "*" << true;
    QTest::newRow("same name, any case") << "Promo.Example.JP" << "promo.example.jp" << true;
    QTest::newRow("domain with dot") << "promo.example.jp" << " .example.jp" << true;
    QTest::newRow("domain without dot") << "promo.example.jp" << "example.jp" << true;
    QTest::newRow("not a suffix at a dot") << "promoexample.jp" << "example.jp" << false;
    QTest::newRow("IPv4 subnet") << "10.1.2.3" << "192.168.0.0/16, 10.0.0.0/8" << true;
    QTest::newRow("IPv4 outside") << "11.1.2.3" << "10.0.0.0/8" << false;
    QTest::newRow("IPv6 subnet") << "[2001:db8::5]" << "2001:db8::/32" << true;
    QTest::newRow("address named") << "192.0.2.7" << "192.0.2.7" << true;
    QTest::newRow("empty list") << "promo.example.jp" << "" << false;
}

void ProxyRouteTest::exempt()
{
    QFETCH(QString, host);
    QFETCH(QString, noProxy);
    QFETCH(bool, exempt);
    QCOMPARE(ProxyRoute::exempt(host, noProxy), exempt);
}

QTEST_APPLESS_MAIN(ProxyRouteTest)
#include "tst_proxyroute.moc"
