#pragma once

#include "ScopedHook.h"

#include <QString>

#include <functional>

// Moving a file to the user's trash, from where the desktop's file manager
// can take it back, as the freedesktop.org trash specification lays it out.
// Qt 6.4's QFile::moveToTrash, finding no home trash it can make (its data
// folder missing), makes files/ and info/ in the working folder, which is the
// log's and often a synced one, and reports success: so the home trash
// ($XDG_DATA_HOME/Trash with files/ and info/, each mode 0700) is made here
// first, and a file that still lands outside a trash folder is put back. The
// log itself (by device and inode, through whatever link) is never moved.
class Trash
{
public:
    enum class Outcome {
        Moved,
        IsTheLog,     // path is the log, leads to it or is one of its temporary files
        NoTrash,      // the home trash is missing and cannot be made
        Failed,       // the move did not happen; the file is where it was
        PutBack,      // it landed outside a trash folder and is back where it was
        NotPutBack,   // it landed outside a trash folder and could not be put back
    };

    // Moves path to the trash unless it is the log at logPath or its own.
    // landed, when given, is set to where a file not put back lies.
    static Outcome move(const QString& path, const QString& logPath, QString* landed = nullptr);

    // $XDG_DATA_HOME/Trash (~/.local/share/Trash when unset).
    static QString homeTrash();
    // Makes the home trash where it is missing; false when it cannot be had.
    static bool makeHomeTrash();
    // Whether pathInTrash lies in the files/ folder of a trash folder (the
    // home trash, a top folder's .Trash-$uid or .Trash/$uid) beside its
    // info/ entry.
    static bool isInTrash(const QString& pathInTrash);

    // What is told when a move was not done: what was not moved (name, the
    // file's name) and why; landed as move() gave it. Empty for Moved.
    static QString failureText(Outcome outcome, const QString& name, const QString& landed = QString());

    // A test's stand-in for Qt's move, while it lives.
    class Mover : public ScopedHook<Mover>
    {
    public:
        std::function<bool(const QString& path, QString* pathInTrash)> move;
    };
};
