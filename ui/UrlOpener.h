#pragma once

#include "ScopedHook.h"

#include <QList>
#include <QUrl>

// Hands an address to the desktop's web browser, behind a seam for tests.
class UrlOpener
{
public:
    static void open(const QUrl& url);

    // While a Recorder lives, addresses are recorded instead of opened.
    class Recorder : public ScopedHook<Recorder>
    {
    public:
        QList<QUrl> opened;
    };
};
