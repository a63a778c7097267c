// Linked into every program of the sanitizer build (build-sanitize/): the
// tests, the program and what they start, however they are started, so
// that neither setting below depends on an environment variable.

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern "C" const char* __asan_default_options()
{
    // clang 14's runtime guesses where a thread's dynamic TLS block begins
    // and ends: a block that starts 16 bytes into a page is taken for the
    // layout of glibc before 2.25, and the two words before it for its
    // bounds. Since then the block is an ordinary allocation, found through
    // the thread's DTV like any other, and those words are the allocator's
    // own header; the leak check then scans from a small address and dies
    // ("Tracer caught signal 11"). Which block lands there depends on the
    // whole heap's history (libjpeg's, loaded for a PDF, did after
    // fontconfig had rebuilt its cache), so only not guessing ends it.
    return "intercept_tls_get_addr=0";
}

namespace {

int runningThreads()
{
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return 1;
    int count = 0;
    while (const dirent* entry = readdir(tasks))
        count += entry->d_name[0] != '.';
    closedir(tasks);
    return count;
}

// Qt 6.4 starts its threads detached, and QThread::wait() returns once the
// thread's own code has ended, while the thread is still leaving the C
// library. The leak check, which runs right after this, finds such a
// thread outside its registry and scans neither its stack nor its TLS, so
// that whatever only that thread pointed to would read as leaked. So the
// process waits, briefly, until every thread that is ending has ended.
void waitForEndingThreads()
{
    for (int waited = 0; waited < 500 && runningThreads() > 1; ++waited)
        usleep(1000);
}

// Registered before main() runs, so that it runs after every exit handler
// that main() and Qt's static objects add, and before the leak check, which
// the runtime registered first of all.
__attribute__((constructor)) void orderTheExit()
{
    std::atexit(waitForEndingThreads);
}

} // namespace
