#include "PageFetcher.h"

#include "ProxyRoute.h"

#include <QLocale>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

struct EasyCleanup {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using Easy = std::unique_ptr<CURL, EasyCleanup>;

// What the write callback saw; curl only learns that it stopped.
struct Transfer {
    CURL* curl = nullptr;
    QByteArray* target = nullptr;
    qint64 received = 0;
    bool statusChecked = false;
    bool statusNotOk = false;
    bool tooLarge = false;
};

long responseCode(CURL* curl)
{
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    return code;
}

// Called by curl with each piece of the body, the final response's only.
extern "C" size_t appendBody(char* data, size_t size, size_t count, void* userdata)
{
    auto& transfer = *static_cast<Transfer*>(userdata);
    const size_t bytes = size * count;
    if (!transfer.statusChecked) {
        transfer.statusChecked = true;
        // Another status is answered with nothing read at all.
        transfer.statusNotOk = responseCode(transfer.curl) != 200;
    }
    if (transfer.statusNotOk)
        return CURL_WRITEFUNC_ERROR;
    const qint64 room = PageFetcher::MaxBodySize - transfer.received;
    if (qint64(bytes) > room) {
        transfer.target->append(data, room);
        transfer.received = PageFetcher::MaxBodySize;
        transfer.tooLarge = true;
        return CURL_WRITEFUNC_ERROR;
    }
    // QByteArray throws std::bad_alloc when it cannot grow; that must not cross curl.
    try {
        transfer.target->append(data, qsizetype(bytes));
    } catch (...) {
        return CURL_WRITEFUNC_ERROR;
    }
    transfer.received += qint64(bytes);
    return bytes;
}

QString timeoutDescription(std::chrono::milliseconds limit)
{
    const QString seconds = QLocale::c().toString(limit.count() / 1000.0);
    return QStringLiteral("タイムアウトしました（%1秒以内にページを読み終えられませんでした）").arg(seconds);
}

QString tooLargeDescription()
{
    return QStringLiteral("ページが大きすぎます（先頭の %1バイトだけを読み込みました）")
        .arg(PageFetcher::MaxBodySize);
}

QString headerTooLargeDescription()
{
    return QStringLiteral("サーバーの応答のヘッダーが大きすぎるため、読み込みを中止しました");
}

// A failure on the way through a proxy names the proxy, which is what the
// user has to check: its address alone reads as the server's.
InternetError viaProxy(const InternetError& error, const QString& proxy)
{
    if (proxy.isEmpty())
        return error;
    return InternetError(error.number(),
                         error.description() + QStringLiteral("（プロキシ %1 を経由）").arg(proxy));
}

// curl's own words: the detail of its error buffer, else the code's message.
InternetError curlError(CURLcode code, const char* detail = "")
{
    const char* text = detail[0] != '\0' ? detail : curl_easy_strerror(code);
    return InternetError(int(code), QString::fromUtf8(text).trimmed());
}

} // namespace

void PageFetcher::initHttpClient()
{
    static std::once_flag once;
    // Should it fail, curl_easy_init() fails too, and get() says so.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

int PageFetcher::get(const QUrl& url, QByteArray& target) const
{
    initHttpClient();
    const Easy easy(curl_easy_init());
    if (!easy)
        throw curlError(CURLE_FAILED_INIT);
    CURL* curl = easy.get();

    Transfer transfer;
    transfer.curl = curl;
    transfer.target = &target;
    char detail[CURL_ERROR_SIZE] = {};
    const QByteArray address = url.toEncoded();

    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "HTTP Get Deal");
    // The proxy is chosen here, from the environment as curl would, so that
    // a failure can name it; a redirect to this machine still goes direct.
    const QString proxy = ProxyRoute::proxyFor(url);
    const QByteArray proxyAddress = proxy.toUtf8();
    curl_easy_setopt(curl, CURLOPT_PROXY, proxyAddress.constData());
    curl_easy_setopt(curl, CURLOPT_NOPROXY, ProxyRoute::kLoopbackHosts);
    // A connection is never reused: a reused one that the server had closed
    // is retried by curl, and the retried failure's text would stay in the
    // error buffer as the detail of whatever error comes last.
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // No Accept-Encoding is sent, and the body stays the bytes as sent.
    curl_easy_setopt(curl, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(m_timeLimit.count()));
    // Time-outs without signals: the fetch may run beside other threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);

    const CURLcode result = curl_easy_perform(curl);
    if (transfer.statusNotOk)
        return -2;
    if (transfer.tooLarge)
        throw InternetError(int(CURLE_FILESIZE_EXCEEDED), tooLargeDescription());
    switch (result) {
    case CURLE_OK:
        return responseCode(curl) == 200 ? 0 : -2;
    case CURLE_OPERATION_TIMEDOUT:
        throw viaProxy(InternetError(int(result), timeoutDescription(m_timeLimit)), proxy);
    case CURLE_OUT_OF_MEMORY:
        // curl 7.88 gives this for one header line over its 100 KB limit,
        // before any body: say what really happened.
        if (!transfer.statusChecked)
            throw InternetError(int(result), headerTooLargeDescription());
        break;
    case CURLE_UNSUPPORTED_PROTOCOL: {
        // The server answered, but not with a status line curl could read
        // (no "HTTP/" at all, a bad version or code): status 0, told nobody.
        long sent = 0;
        curl_easy_getinfo(curl, CURLINFO_REQUEST_SIZE, &sent);
        if (sent > 0 && responseCode(curl) == 0)
            return -2;
        break;
    }
    default:
        break;
    }
    throw viaProxy(curlError(result, detail), proxy);
}
