#pragma once

#include "FirstPaintSteps.h"
#include "StartupSteps.h"

// The program's own steps (the application object, its icon and font, the
// promotion panel, the log's tail) among the start-up program's.
class ProgramSteps : public StartupSteps
{
public:
    void reached(const char* step) override { FirstPaintSteps::reached(step); }
};
