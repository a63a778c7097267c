#include "UrlOpener.h"

#include <QDesktopServices>

void UrlOpener::open(const QUrl& url)
{
    if (Recorder* recorder = Recorder::active()) {
        recorder->opened.append(url);
        return;
    }
    // Whether a browser really came up cannot be told from here.
    QDesktopServices::openUrl(url);
}
