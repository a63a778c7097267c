#include "FirstPaintSteps.h"

#include <sys/resource.h>

#include <cstdio>
#include <ctime>
#include <vector>

namespace {

struct Step {
    const char* name;
    long long ns;
    long kib;
};

// Made before the first step, so that it costs no allocation there.
std::vector<Step>& steps()
{
    static std::vector<Step> all = [] {
        std::vector<Step> made;
        made.reserve(32);
        return made;
    }();
    return all;
}

} // namespace

void FirstPaintSteps::reached(const char* step)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    steps().push_back({step, static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, usage.ru_maxrss});
}

void FirstPaintSteps::print()
{
    for (const Step& s : steps())
        std::printf("|%s=%lld,%ld", s.name, s.ns, s.kib);
}
