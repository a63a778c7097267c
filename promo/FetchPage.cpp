/*
 * Delivers a promotion page into its global, from the prefetched outcome when there is one and
 * otherwise by a fetch on the spot. Both ways turn an InternetError into -1 and a warning, and
 * fill the target before the warning is shown.
 */
#include "FetchPage.h"

#include "HttpGet.h"
#include "PageSource.h"
#include "PrefetchedPages.h"
#include "PromoServer.h"
#include "PromoState.h"

namespace {

// The description used to go into a 512-byte buffer with its terminator.
constexpr qsizetype MaxDescriptionBytes = 511;

QString cutToBytes(const QString& text, qsizetype maxBytes)
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() <= maxBytes)
        return text;
    // With three-byte characters and a limit of 511, byte 511 is the middle of the 171st
    // character, so end backs off to 510 and 170 whole characters remain.
    qsizetype end = maxBytes;
    // Never split a character: back off over continuation bytes.
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
        --end;
    return QString::fromUtf8(utf8.constData(), end);
}

} // namespace

QString FetchWarningText(const InternetError& error)
{
    // Both values go in with one arg() call, so a %1 or %2 inside the description is not replaced.
    return QStringLiteral("例外が発生しました。回線を確認し再起動してください。\r\nエラー: %1\r\n%2")
        .arg(QString::number(error.number()), cutToBytes(error.description(), MaxDescriptionBytes));
}

int FetchPageInto(const QUrl& url, QByteArray& target,
                  const std::function<void(const QString&)>& showWarning,
                  const HttpGet* fetcher)
{
    target.clear();
    try {
        return (fetcher ? *fetcher : PageSource::get()).get(url, target);
    } catch (const InternetError& error) {
        if (showWarning)
            showWarning(FetchWarningText(error));
        return -1;
    }
}

int FetchPage(int kind, const std::function<void(const QString&)>& showWarning)
{
    // Checked first, because the choices below treat whatever is not 0 as the link page.
    if (kind != 0 && kind != 1)
        return -1;
    QByteArray& target = kind == 0 ? g_strPrText : g_strLinkUrl;
    // An outcome can be taken once, so a second call for the same kind fetches afresh.
    if (std::optional<PrefetchedPages::Outcome> ahead = PrefetchedPages::take(kind)) {
        target = std::move(ahead->body);
        if (ahead->error && showWarning)
            showWarning(FetchWarningText(*ahead->error));
        return ahead->result;
    }
    const QUrl url = PromoServer::pageUrl(kind == 0 ? g_strPrPagePath : g_strLinkPagePath);
    if (url.isEmpty()) {
        // No promotion server: nothing is asked for, and nothing is said.
        target.clear();
        return -2;
    }
    return FetchPageInto(url, target, showWarning);
}
