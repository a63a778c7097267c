#pragma once

#include <QtGlobal>

// A test's stand-in for one of the program's seams (message boxes, the save
// dialog, the URL opener): while an object of Derived lives, the seam hands
// its work to that object. Only one may live at a time, so a hook left over
// from one test cannot answer for the next.
template <typename Derived>
class ScopedHook
{
public:
    ScopedHook()
    {
        Q_ASSERT(!s_active);
        s_active = static_cast<Derived*>(this);
    }
    ~ScopedHook() { s_active = nullptr; }
    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;

    static Derived* active() { return s_active; }

private:
    static inline Derived* s_active = nullptr;
};
