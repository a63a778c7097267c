#include "FetchPage.h"

#include "PromoState.h"

namespace {

// The description used to go into a 512-byte buffer with its terminator.
constexpr qsizetype MaxDescriptionBytes = 511;

QString cutToBytes(const QString& text, qsizetype maxBytes)
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() <= maxBytes)
        return text;
    qsizetype end = maxBytes;
    // Never split a character: back off over continuation bytes.
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
        --end;
    return QString::fromUtf8(utf8.constData(), end);
}

} // namespace

QString FetchWarningText(const InternetError& error)
{
    return QStringLiteral("例外が発生しました。回線を確認し再起動してください。\r\nエラー: %1\r\n%2")
        .arg(QString::number(error.number()), cutToBytes(error.description(), MaxDescriptionBytes));
}

int FetchPageInto(const QUrl& url, QByteArray& target,
                  const std::function<void(const QString&)>& showWarning,
                  const PageFetcher& fetcher)
{
    target.clear();
    try {
        return fetcher.get(url, target);
    } catch (const InternetError& error) {
        if (showWarning)
            showWarning(FetchWarningText(error));
        return -1;
    }
}

int FetchPage(int kind, const std::function<void(const QString&)>& showWarning)
{
    switch (kind) {
    case 0:
        return FetchPageInto(QUrl(g_strPrPageUrl), g_strPrText, showWarning);
    case 1:
        return FetchPageInto(QUrl(g_strLinkPageUrl), g_strLinkUrl, showWarning);
    default:
        return -1;
    }
}
