// Preloaded into a program under test (LD_PRELOAD), it makes every directory
// a file system that offers no unnamed temporary files: openat() with
// O_TMPFILE fails as it does there, and everything else opens as usual.
#include <cerrno>
#include <cstdarg>

#include <fcntl.h>
#include <sys/types.h>

#include "preload.h"

// C's variadics on purpose: this stands in for the C library's own openat(),
// whose parameters glibc names with reserved words.
// NOLINTNEXTLINE(cert-dcl50-cpp,readability-inconsistent-declaration-parameter-name)
extern "C" int openat(int dir, const char *path, int flags, ...)
{
    const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || unnamed) {
        va_list args;
        va_start(args, flags);
        unsigned given = va_arg(args, unsigned);  // NOLINT(clang-analyzer-valist.Uninitialized)
        mode = static_cast<mode_t>(given);
        va_end(args);
    }
    if (unnamed) {
        errno = EOPNOTSUPP;
        return -1;
    }
    auto call = real<int (*)(int, const char *, int, ...)>("openat");
    return call ? call(dir, path, flags, mode) : -1;
}

// The same function under its large-file name (on 64-bit systems they are one).
extern "C" int openat64(int, const char *, int, ...) __attribute__((alias("openat")));
