#pragma once

#include "ScopedHook.h"

// The steps of the start-up, told to the start-up benchmark, which keeps a
// StartupSteps alive to learn when each ended and what memory the process
// had reached by then. Without one a step costs a test of a pointer.
class StartupSteps : public ScopedHook<StartupSteps>
{
public:
    virtual ~StartupSteps() = default;
    // step names what has just ended; a literal.
    virtual void reached(const char* step) = 0;

    static void mark(const char* step)
    {
        if (StartupSteps* const steps = active())
            steps->reached(step);
    }
};
