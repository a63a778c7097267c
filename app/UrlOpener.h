#pragma once

#include <QList>
#include <QUrl>

// Hands an address to the desktop's web browser, behind a seam for tests.
class UrlOpener
{
public:
    static void open(const QUrl& url);

    // While a Recorder lives, addresses are recorded instead of opened.
    class Recorder
    {
    public:
        Recorder();
        ~Recorder();
        Recorder(const Recorder&) = delete;
        Recorder& operator=(const Recorder&) = delete;

        QList<QUrl> opened;
    };
};
