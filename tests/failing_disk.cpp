// Preloaded into a program under test (LD_PRELOAD), it makes the disk fail as
// FAILING_DISK says, as a disk that fails to write would:
//   "directory sync": fsync() of a directory fails with EIO;
//   "file sync": fsync() of a regular file fails with EIO;
//   "empty write": write() to a regular file writes nothing, and says so (0).
// Everything else works as usual.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "preload.h"

namespace {

// Whether FAILING_DISK names `fault` and `fd` is of the kind it fails.
bool fails(const char *fault, int fd, bool directory)
{
    const char *chosen = std::getenv("FAILING_DISK");
    struct stat st {};
    return chosen && std::strcmp(chosen, fault) == 0 && fstat(fd, &st) == 0
           && (directory ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode));
}

}  // namespace

extern "C" int fsync(int fd)
{
    if (fails("directory sync", fd, true) || fails("file sync", fd, false)) {
        errno = EIO;
        return -1;
    }
    auto call = real<int (*)(int)>("fsync");
    return call ? call(fd) : -1;
}

// glibc names the parameters of its own with reserved words.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" ssize_t write(int fd, const void *data, size_t size)
{
    if (fails("empty write", fd, false))
        return 0;
    auto call = real<ssize_t (*)(int, const void *, size_t)>("write");
    return call ? call(fd, data, size) : -1;
}
