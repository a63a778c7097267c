/*
 * Sizes a job into parts and runs them on threads, keeping each part's error in its own slot until
 * all threads have joined.
 */
#include "InParts.h"

#include <sched.h>

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace {

constexpr qint64 kBytesAPart = 4 << 20;
constexpr int kMostParts = 8;

} // namespace

int CoresToRunOn()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (::sched_getaffinity(0, sizeof cores, &cores) == 0)
        return std::max(1, CPU_COUNT(&cores));
    return int(std::max(1U, std::thread::hardware_concurrency()));
}

int PartsFor(qint64 bytes)
{
    // Asked once, so a later change of affinity goes unseen. With four cores, 10 MiB gives 2 parts
    // and 3 MiB gives 1.
    static const int cores = CoresToRunOn();
    return int(std::clamp<qint64>(bytes / kBytesAPart, 1, std::min(cores, kMostParts)));
}

void InParts(int parts, const std::function<void(int part)>& each)
{
    std::vector<std::exception_ptr> errors(size_t(std::max(parts, 1)));
    const auto run = [&](int part) {
        try {
            each(part);
        } catch (...) {
            // An exception leaving a thread's function would end the process; separate slots need
            // no lock.
            errors[size_t(part)] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> threads;
        threads.reserve(size_t(std::max(parts - 1, 0)));
        for (int part = 1; part < parts; ++part)
            threads.emplace_back(run, part);
        run(0);
    } // every thread joined
    for (const std::exception_ptr& error : errors) {
        if (error)
            std::rethrow_exception(error);
    }
}
