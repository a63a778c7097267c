#pragma once

#include "InternetError.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

// Fetches one promotion page at start-up from the promotion server: kind 0
// the text page into g_strPrText, kind 1 the link page into g_strLinkUrl.
// Returns 0 when the body was read, -2 when the server answered with a status
// other than 200 or none readable, or when no server is configured (the
// target stays empty, nothing is shown), -1 after an Internet error (shown
// once through showWarning, the part received kept) or for any other kind.
// A page already on its way (PrefetchedPages) is taken from there.
int FetchPage(int kind, const std::function<void(const QString&)>& showWarning);

class HttpGet;

// The same for any address and target: empties target, then fetches url
// into it with fetcher, or with the process's page fetch (PageSource).
int FetchPageInto(const QUrl& url, QByteArray& target,
                  const std::function<void(const QString&)>& showWarning,
                  const HttpGet* fetcher = nullptr);

// The warning shown for an Internet error during a fetch: the error number
// and at most 511 bytes (UTF-8) of its description.
QString FetchWarningText(const InternetError& error);
