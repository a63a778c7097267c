// The page fetch as a loadable module: the program loads it only when a
// promotion server is configured, so that libcurl and the stacks it brings
// (TLS, Kerberos, LDAP, SSH) are mapped only then. Tests link the library.
#include "PageFetcher.h"

#include <QtGlobal>

// Called once by the program, before any fetch thread starts: libcurl's own
// set-up runs here, as it asks.
extern "C" Q_DECL_EXPORT const HttpGet* brelvik_page_fetcher()
{
    PageFetcher::initHttpClient();
    static const PageFetcher fetcher;
    return &fetcher;
}
