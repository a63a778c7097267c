#pragma once

// brelvik --remind, as the timer starts it: no window, no display; the log
// is read and never written. Every outcome but a shown notification is told
// in one line on standard error (the journal keeps it), with status 0, so
// that the timer's service never counts as failed for a day already recorded.
class RemindCommand
{
public:
    static int run(int& argc, char** argv);
    // The name on the session bus that the one reminder of the moment holds,
    // so that a catch-up and the time itself never show two.
    static const char* const kBusName;
};
