#pragma once

#include <QString>

#include <exception>

// An error that says in the user's words what went wrong: the event guard
// shows each one in a box of the same kind, with the text the error gives.
// The seams every window shares stand below every feature, so a feature's
// error (a file, a page from the Internet) words its own box here instead of
// the guard knowing each kind.
class ShownError : public std::exception
{
public:
    // The box's text.
    virtual QString shownText() const = 0;
    // A warning when what was asked is done all the same and only something
    // about it is in doubt; else an error.
    virtual bool isWarning() const noexcept { return false; }
};
