#pragma once

#include "ScopedHook.h"

#include <QString>
#include <QStringList>

class HistoryModule;
class HttpGet;

// The parts of the program that most starts never need, each a module loaded
// on first use from beside the program: the page fetch (libcurl) when a
// promotion server is configured, the history window (QCustomPlot, Qt Print
// Support) when 修正 is first pressed. Each stays loaded until the end. A
// module made by another build than the program's is refused before any of
// its code runs, and so is every module when the program's own folder cannot
// be found.
class ProgramModules
{
public:
    // The page fetch; null when its module cannot be loaded, with why set
    // (tried again at the next call). Loading it sets up libcurl, so call it
    // before any thread is started.
    static const HttpGet* pageFetcher(QString& why);
    // The history window. Throws FileError naming the module when it cannot
    // be loaded.
    static HistoryModule& history();
    // Starts loading the history's module on a thread of its own, for when
    // the user turns to 修正: by the press, it is there. Does nothing once it
    // is loaded or on its way.
    static void prepareHistory();

    // The folder the program runs from, as the kernel tells it; empty when
    // it cannot be found (no /proc).
    static QString programFolder();
    // The folders searched for a module, in turn: the build tree's, then the
    // installed one (the program's private library folder). None when the
    // program's folder cannot be found: a folder relative to the working one
    // would be the log's.
    static QStringList folders();
    // Why the module file at path is not to be loaded, or empty when it may
    // be tried: made by another build than the program's (or no module of
    // this program at all), or no path, as the program's folder is not
    // known. Only the file's metadata is read. A missing file is left to the
    // loader, which says so.
    static QString refusal(const QString& path);
    // The id of the build the program comes from, which each of its modules
    // carries too.
    static QString buildId();

    static const QString kPageFetchFile;
    static const QString kHistoryFile;

    // The texts of why a module is not loaded.
    static const QString kHistoryNotLoaded;   // %1: why
    static const QString kPageFetchNotLoaded; // %1: the module's file, %2: why
    static const QString kOtherBuild;
    static const QString kNoProgramFolder;

    // While a LinkedHistory lives, history() returns its module, linked into
    // the test instead of loaded.
    class LinkedHistory : public ScopedHook<LinkedHistory>
    {
    public:
        explicit LinkedHistory(HistoryModule& linked) : module(linked) {}
        HistoryModule& module;
    };
    // While a ProgramFolder lives, programFolder() returns its folder (empty
    // for one that cannot be found) instead of asking the kernel.
    class ProgramFolder : public ScopedHook<ProgramFolder>
    {
    public:
        explicit ProgramFolder(QString path) : folder(std::move(path)) {}
        QString folder;
    };
};
