// Preloaded into the tests that need it: watches and breaks the system calls
// that the log's file care depends on, as told by environment variables that
// the test sets while it runs.
//   BRELVIK_SHIM_LOG         file to which each rename, each fsync of a
//                            folder and each fsync of a regular file is
//                            appended, one line each ("rename <to>",
//                            "fsync-dir <folder>", "fsync <file>")
//   BRELVIK_SHIM_FAIL_DIR_FSYNC   set: fsync of a folder fails with EIO
//   BRELVIK_SHIM_FAIL_FCHMOD      set: fchmod fails with EPERM
//   BRELVIK_SHIM_MOVED       path that stat reports as another file each time
//   BRELVIK_SHIM_FAIL_READ   path whose reads (read, pread) fail with EIO
//   BRELVIK_SHIM_READONLY_DIR  folder in which no file can be made (mkostemp
//                            fails with EACCES), as in a read-only folder
//                            also when the tests run as root
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

template <typename F>
F next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void note(const char* what, const char* path)
{
    const char* log = std::getenv("BRELVIK_SHIM_LOG");
    if (!log)
        return;
    if (FILE* out = std::fopen(log, "a")) {
        std::fprintf(out, "%s %s\n", what, path);
        std::fclose(out);
    }
}

// The file that fd is open on.
bool pathOf(int fd, char* path, size_t size)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, path, size - 1);
    if (n <= 0)
        return false;
    path[n] = '\0';
    return true;
}

bool isMoved(const char* path)
{
    const char* moved = std::getenv("BRELVIK_SHIM_MOVED");
    return moved && path && std::strcmp(moved, path) == 0;
}

// Whether a read of fd is to fail, with EIO set when it is.
bool readFails(int fd)
{
    const char* failing = std::getenv("BRELVIK_SHIM_FAIL_READ");
    char path[4096];
    if (!failing || !pathOf(fd, path, sizeof path) || std::strcmp(path, failing) != 0)
        return false;
    errno = EIO;
    return true;
}

// Whether a file is to be made at path directly in the read-only folder, with
// EACCES set when it is.
bool inReadOnlyFolder(const char* path)
{
    const char* folder = std::getenv("BRELVIK_SHIM_READONLY_DIR");
    if (!folder)
        return false;
    const size_t length = std::strlen(folder);
    if (std::strncmp(path, folder, length) != 0 || path[length] != '/' || std::strchr(path + length + 1, '/'))
        return false;
    errno = EACCES;
    return true;
}

template <typename Stat>
void pretendAnotherFile(Stat* status)
{
    static unsigned long long bump = 0;
    status->st_ino += ++bump;
}

} // namespace

extern "C" {

int fsync(int fd)
{
    struct stat status;
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        char path[4096] = "?";
        pathOf(fd, path, sizeof path);
        note("fsync-dir", path);
        if (std::getenv("BRELVIK_SHIM_FAIL_DIR_FSYNC")) {
            errno = EIO;
            return -1;
        }
    } else if (S_ISREG(status.st_mode)) {
        char path[4096] = "?";
        pathOf(fd, path, sizeof path);
        note("fsync", path);
    }
    return next<int (*)(int)>("fsync")(fd);
}

ssize_t read(int fd, void* buffer, size_t size)
{
    if (readFails(fd))
        return -1;
    return next<ssize_t (*)(int, void*, size_t)>("read")(fd, buffer, size);
}

ssize_t pread(int fd, void* buffer, size_t size, off_t offset)
{
    if (readFails(fd))
        return -1;
    return next<ssize_t (*)(int, void*, size_t, off_t)>("pread")(fd, buffer, size, offset);
}

ssize_t pread64(int fd, void* buffer, size_t size, off64_t offset)
{
    if (readFails(fd))
        return -1;
    return next<ssize_t (*)(int, void*, size_t, off64_t)>("pread64")(fd, buffer, size, offset);
}

int rename(const char* from, const char* to)
{
    const int result = next<int (*)(const char*, const char*)>("rename")(from, to);
    if (result == 0)
        note("rename", to);
    return result;
}

int mkostemp(char* pattern, int flags)
{
    if (inReadOnlyFolder(pattern))
        return -1;
    return next<int (*)(char*, int)>("mkostemp")(pattern, flags);
}

int mkostemp64(char* pattern, int flags)
{
    if (inReadOnlyFolder(pattern))
        return -1;
    return next<int (*)(char*, int)>("mkostemp64")(pattern, flags);
}

int fchmod(int fd, mode_t mode)
{
    if (std::getenv("BRELVIK_SHIM_FAIL_FCHMOD")) {
        errno = EPERM;
        return -1;
    }
    return next<int (*)(int, mode_t)>("fchmod")(fd, mode);
}

int stat(const char* path, struct stat* status)
{
    const int result = next<int (*)(const char*, struct stat*)>("stat")(path, status);
    if (result == 0 && isMoved(path))
        pretendAnotherFile(status);
    return result;
}

int stat64(const char* path, struct stat64* status)
{
    const int result = next<int (*)(const char*, struct stat64*)>("stat64")(path, status);
    if (result == 0 && isMoved(path))
        pretendAnotherFile(status);
    return result;
}

} // extern "C"
