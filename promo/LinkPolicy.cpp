#include "LinkPolicy.h"

#include "PageText.h"

std::optional<QUrl> LinkToOpen(const QByteArray& body)
{
    QString text = DecodePageText(body);
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
    if (text.isEmpty())
        return std::nullopt;

    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    // QUrl keeps the scheme in lower case.
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return std::nullopt;
    return url;
}
