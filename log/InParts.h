#pragma once

#include <QtGlobal>

#include <functional>

// Work over a long log split into parts done at once, one thread a part: the
// history window's first paint of a log of years waits on reading it and
// finding its lines, which one core does at memory speed but four do in a
// quarter of the time.

// The cores this process may run on: the machine's, or those it was pinned
// to (taskset, a container's share of them), where more threads than that
// would only take turns on them.
int CoresToRunOn();

// How many parts a job over bytes is worth: one for a log of a few megabytes,
// where starting threads costs more than they save; no more than the cores
// this process may run on.
int PartsFor(qint64 bytes);

// Runs each(part) for every part of [0, parts), part 0 on the calling thread,
// and returns once all have ended. An error thrown by a part is thrown again
// here, that of the first part in their order when several fail, so that the
// outcome is the same whichever thread was quicker.
void InParts(int parts, const std::function<void(int part)>& each);
