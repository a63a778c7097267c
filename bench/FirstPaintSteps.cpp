/*
 * Stamps each start-up step with the clock and peak memory in one shared list, without a lock, and
 * prints that list as fields continuing a line the caller has begun. The caller ends that line
 * before asking for the maps, which are summed by name straight from the kernel's listing and
 * printed on their own line.
 */
#include "FirstPaintSteps.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    // Both readings are taken before the append, so its cost falls to the next step. 2 s and 5 ns
    // become 2000000005.
    steps().push_back({step, static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, usage.ru_maxrss});
}

void FirstPaintSteps::print()
{
    for (const Step& s : steps())
        std::printf("|%s=%lld,%ld", s.name, s.ns, s.kib);
}

void FirstPaintSteps::printMaps()
{
    struct Mapped {
        char name[64];
        long kib;
    };
    static Mapped mapped[256];
    int count = 0;
    FILE* smaps = std::fopen("/proc/self/smaps", "re");
    if (!smaps)
        return;
    static char line[4096];
    // The entry that the next Rss line adds to; null until a mapping's first line has been read.
    Mapped* current = nullptr;
    while (std::fgets(line, sizeof line, smaps)) {
        if (std::strncmp(line, "Rss:", 4) == 0) {
            if (current)
                current->kib += std::strtol(line + 4, nullptr, 10);
            continue;
        }
        // A mapping's first line: address range, permissions, offset,
        // device, inode and, for a file or a named region, its name.
        char range[64];
        char permissions[8];
        int consumed = 0;
        // Detail lines such as "Size: 4 kB" have no dash in their first word and too few fields to
        // reach %n, so consumed stays 0.
        if (std::sscanf(line, "%63s %7s %*s %*s %*s %n", range, permissions, &consumed) < 2
            || !std::strchr(range, '-') || consumed == 0)
            continue;
        char* name = line + consumed;
        name[std::strcspn(name, "\n")] = 0;
        if (const char* slash = std::strrchr(name, '/'); slash && *name == '/')
            name = const_cast<char*>(slash + 1);
        if (!*name)
            name = const_cast<char*>("[anon]");
        current = nullptr;
        for (int i = 0; i < count && !current; ++i) {
            // Compares the 63 characters an entry can hold, so a longer name still finds its own
            // cut entry.
            if (std::strncmp(mapped[i].name, name, sizeof mapped[i].name - 1) == 0)
                current = &mapped[i];
        }
        // Once 256 names are held, a new one leaves current null and its Rss uncounted.
        if (!current && count < int(sizeof mapped / sizeof mapped[0])) {
            current = &mapped[count++];
            std::snprintf(current->name, sizeof current->name, "%s", name);
            current->kib = 0;
        }
    }
    std::fclose(smaps);
    std::printf("maps");
    for (int i = 0; i < count; ++i) {
        if (mapped[i].kib > 0) {
            // Space and = separate the printed fields, so neither may stay inside a name.
            for (char* c = mapped[i].name; *c; ++c) {
                if (*c == ' ' || *c == '=')
                    *c = '_';
            }
            std::printf(" %s=%ld", mapped[i].name, mapped[i].kib);
        }
    }
    std::printf("\n");
}
