#pragma once

#include "ScopedHook.h"

#include <QString>
#include <QStringList>

class HistoryModule;
class HttpGet;

// The parts of the program that most starts never need, each a module loaded
// on first use from beside the program: the page fetch (libcurl) when a
// promotion server is configured, the history window (QCustomPlot, Qt Print
// Support) when 修正 is first pressed. Each stays loaded until the end.
class ProgramModules
{
public:
    // The page fetch; null when its module cannot be loaded, with why set.
    // Loading it sets up libcurl, so call it before any thread is started.
    static const HttpGet* pageFetcher(QString& why);
    // The history window. Throws FileError naming the module when it cannot
    // be loaded.
    static HistoryModule& history();
    // Starts loading the history's module on a thread of its own, for when
    // the user turns to 修正: by the press, it is there. Does nothing once it
    // is loaded or on its way.
    static void prepareHistory();

    // The folders searched for a module, in turn: the build tree's, then the
    // installed one (the program's private library folder).
    static QStringList folders();
    static const QString kPageFetchFile;
    static const QString kHistoryFile;

    // While a LinkedHistory lives, history() returns its module, linked into
    // the test instead of loaded.
    class LinkedHistory : public ScopedHook<LinkedHistory>
    {
    public:
        explicit LinkedHistory(HistoryModule& linked) : module(linked) {}
        HistoryModule& module;
    };
};
