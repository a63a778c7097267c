#pragma once

#include "ScopedHook.h"

#include <QList>
#include <QUrl>

// Hands an address to the desktop's web browser, behind a seam for tests.
class UrlOpener
{
public:
    // False when nothing could be started to open it (no desktop opener
    // installed); whether a browser then really came up cannot be told.
    static bool open(const QUrl& url);

    // While a Recorder lives, addresses are recorded instead of opened, and
    // open() answers opens.
    class Recorder : public ScopedHook<Recorder>
    {
    public:
        QList<QUrl> opened;
        bool opens = true;
    };
};
