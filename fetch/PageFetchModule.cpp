// The page fetch as a loadable module: the program loads it only when a
// promotion server is configured, so that libcurl and the stacks it brings
// (TLS, Kerberos, LDAP, SSH) are mapped only then. Tests link the library.
#include "PageFetcher.h"

#include <QObject>
#include <QtGlobal>

// Called once by the program, before any fetch thread starts: libcurl's own
// set-up runs here, as it asks.
extern "C" Q_DECL_EXPORT const HttpGet* brelvik_page_fetcher()
{
    PageFetcher::initHttpClient();
    static const PageFetcher fetcher;
    return &fetcher;
}

// Nothing but the metadata: the build id, which the program reads from the
// file before it loads the module, as it does the history's. The program
// never makes this object; it calls the entry above.
class PageFetchModule : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.example.brelvik.PageFetch" FILE "BuildId.json")
};

#include "PageFetchModule.moc"
