// The readers stand beside the chart, not above it; the log below is theirs.
#include "Legend.h"
#include "Reader.h"
