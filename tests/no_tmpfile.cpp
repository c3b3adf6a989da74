// Preloaded into a program under test (LD_PRELOAD), it makes every directory
// a file system that offers no unnamed temporary files: open() with O_TMPFILE
// fails as it does there, and everything else opens as usual.
#include <cerrno>
#include <cstdarg>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>

namespace {

using Open = int (*)(const char *, int, ...);

int open_named_only(const char *path, int flags, mode_t mode)
{
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open"));
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    return real(path, flags, mode);
}

mode_t mode_of(int flags, va_list args)
{
    bool has_mode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    return has_mode ? static_cast<mode_t>(va_arg(args, unsigned)) : 0;
}

}  // namespace

// C's variadics on purpose: this stands in for the C library's own open().
extern "C" int open(const char *path, int flags, ...)  // NOLINT(cert-dcl50-cpp)
{
    va_list args;
    va_start(args, flags);
    mode_t mode = mode_of(flags, args);
    va_end(args);
    return open_named_only(path, flags, mode);
}

// The same function under its large-file name (on 64-bit systems they are one).
extern "C" int open64(const char *path, int flags, ...) __attribute__((alias("open")));
