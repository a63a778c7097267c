#include "LinkPolicy.h"

#include "PageText.h"

namespace {

bool isWebScheme(const QString& scheme)
{
    return scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
        || scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

// The host of "scheme://authority" read strictly, empty when there is none
// or the authority is not a proper one.
QString strictHost(const QString& text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon <= 0 || !isWebScheme(text.first(colon)) || !QStringView(text).sliced(colon + 1).startsWith(u"//"))
        return {};
    const qsizetype start = colon + 3;
    qsizetype end = start;
    while (end < text.size() && text[end] != u'/' && text[end] != u'?' && text[end] != u'#')
        ++end;
    const QUrl authority(text.first(end) + u'/', QUrl::StrictMode);
    return authority.isValid() ? authority.host() : QString();
}

} // namespace

std::optional<QUrl> LinkToOpen(const QByteArray& body)
{
    QString text = DecodePageText(body);
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
    if (text.isEmpty())
        return std::nullopt;
    // No link holds blanks or control characters; a line break inside could
    // smuggle a second address past the check.
    for (const QChar c : std::as_const(text)) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return std::nullopt;
    }

    // The scheme and the host are checked strictly; what follows the host is
    // read as browsers read it, so that characters such as | and { in a path
    // are taken as they stand.
    const QString host = strictHost(text);
    if (host.isEmpty())
        return std::nullopt;
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid() || url.host() != host)
        return std::nullopt;
    // QUrl keeps the scheme in lower case.
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return std::nullopt;
    return url;
}
