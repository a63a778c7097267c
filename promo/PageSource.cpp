/*
 * Keeps an unowned, unsynchronized pointer to the fetch, so use() must come before any concurrent
 * get().
 */
#include "PageSource.h"

#include "InternetError.h"

namespace {

const HttpGet* current = nullptr;
QString whyNoFetcher = QStringLiteral("ページを取得するモジュールが読み込まれていません。");

} // namespace

void PageSource::use(const HttpGet* fetcher, const QString& whyNone)
{
    current = fetcher;
    // An empty whyNone keeps the previous message.
    if (!fetcher && !whyNone.isEmpty())
        whyNoFetcher = whyNone;
}

const HttpGet& PageSource::get()
{
    if (!current)
        throw InternetError(2, whyNoFetcher);
    return *current;
}
