#pragma once

#include "InternetError.h"

#include <QByteArray>

#include <optional>

// The two promotion pages, fetched each on a thread of its own while Qt
// starts and the window is being made, so that start-up does not wait for
// the network in turn. FetchPage takes each outcome where the start-up
// sequence asks for that page, so everything the user sees comes in the
// same order as with a fetch on the spot. Each thread ends with its fetch.
class PrefetchedPages
{
public:
    struct Outcome {
        int result = -1; // as FetchPage returns it
        QByteArray body;
        std::optional<InternetError> error; // to be shown where the page is taken
    };

    // Starts fetching both pages from the promotion server, when one is
    // configured and they are not on their way already. Call it early in
    // main(), before Qt starts threads of its own.
    static void start();
    // The outcome of kind's fetch (0 or 1), waiting for it to end; no value
    // when none was started. Each outcome is taken once.
    static std::optional<Outcome> take(int kind);
};
