#include "UrlOpener.h"

#include <QDesktopServices>

namespace {
UrlOpener::Recorder* s_recorder = nullptr;
}

UrlOpener::Recorder::Recorder()
{
    Q_ASSERT(!s_recorder);
    s_recorder = this;
}

UrlOpener::Recorder::~Recorder()
{
    s_recorder = nullptr;
}

void UrlOpener::open(const QUrl& url)
{
    if (s_recorder) {
        s_recorder->opened.append(url);
        return;
    }
    // Whether a browser really came up cannot be told from here.
    QDesktopServices::openUrl(url);
}
