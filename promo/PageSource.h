#pragma once

#include <QString>

class HttpGet;

// The page fetch of this process: the one main() loaded from its module, or
// the one a test links in. Set before any fetch thread starts, and read by
// the fetches only.
class PageSource
{
public:
    // From now on pages come through fetcher. Null when the fetch could not be
    // loaded: every fetch then fails with whyNone, once a page is asked for.
    static void use(const HttpGet* fetcher, const QString& whyNone = QString());
    // The fetch in use. Throws InternetError (curl's "failed initialization",
    // 2) with the reason when there is none.
    static const HttpGet& get();
};
