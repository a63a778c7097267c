/*
 * Appends the URL to a live Recorder and returns its preset result, otherwise asks
 * QDesktopServices.
 */
#include "UrlOpener.h"

#include <QDesktopServices>

bool UrlOpener::open(const QUrl& url)
{
    if (Recorder* recorder = Recorder::active()) {
        recorder->opened.append(url);
        return recorder->opens;
    }
    return QDesktopServices::openUrl(url);
}
