// The history window uses both rooms beneath it.
#include "Legend.h"
#include "Plan.h"
