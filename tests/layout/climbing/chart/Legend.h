#pragma once
// The chart uses the log below it, not the readers beside it.
#include "Reader.h"
#include "../import/Plan.h"
