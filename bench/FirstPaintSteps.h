#pragma once

// The steps a start-up program passes on its way to its first paint: each
// when it ended (the monotonic clock in nanoseconds) and the peak memory of
// the process by then. ExitAfterFirstPaint tells them on its line after the
// time of the paint, as "|step=nanoseconds,KiB" each, in the order reached.
class FirstPaintSteps
{
public:
    // step: a literal; the main thread only.
    static void reached(const char* step);
    // The steps so far, in that form.
    static void print();
    // What the process has in memory now, file by file: a line of its own,
    // "maps" and " name=KiB" for each file mapped (its name without the
    // folder; anonymous memory as [anon]), read from /proc/self/smaps with
    // no allocation, so that the peak it is printed beside stays as it was.
    static void printMaps();
};
