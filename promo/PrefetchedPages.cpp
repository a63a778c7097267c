#include "PrefetchedPages.h"

#include "HttpGet.h"
#include "PageSource.h"
#include "PromoServer.h"
#include "PromoState.h"

#include <array>
#include <future>
#include <system_error>

namespace {

// Touched by the dialog's thread only; the fetch threads own nothing here.
std::array<std::future<PrefetchedPages::Outcome>, 2> pending;

PrefetchedPages::Outcome fetch(const HttpGet* fetcher, const QUrl& url)
{
    PrefetchedPages::Outcome outcome;
    try {
        outcome.result = fetcher->get(url, outcome.body);
    } catch (const InternetError& error) {
        outcome.result = -1;
        outcome.error = error;
    }
    // Any other error comes out of take(), on the dialog's thread.
    return outcome;
}

} // namespace

void PrefetchedPages::start()
{
    if (!PromoServer::configured())
        return;
    const HttpGet* fetcher = nullptr;
    try {
        fetcher = &PageSource::get();
    } catch (const InternetError&) {
        // No fetch to be had: FetchPage says why where each page is taken.
        return;
    }
    const QString paths[] = {g_strPrPagePath, g_strLinkPagePath};
    for (int kind = 0; kind < 2; ++kind) {
        if (pending[kind].valid())
            continue;
        try {
            pending[kind] = std::async(std::launch::async, fetch, fetcher, PromoServer::pageUrl(paths[kind]));
        } catch (const std::system_error&) {
            // No thread to be had: FetchPage then fetches the page itself.
        }
    }
}

std::optional<PrefetchedPages::Outcome> PrefetchedPages::take(int kind)
{
    if (kind < 0 || kind > 1 || !pending[kind].valid())
        return std::nullopt;
    return pending[kind].get();
}
