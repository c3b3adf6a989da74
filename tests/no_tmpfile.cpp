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

}  // namespace

// C's variadics on purpose: this stands in for the C library's own open(),
// whose parameters glibc names with reserved words.
// NOLINTNEXTLINE(cert-dcl50-cpp,readability-inconsistent-declaration-parameter-name)
extern "C" int open(const char *path, int flags, ...)
{
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list args;
        va_start(args, flags);
        unsigned given = va_arg(args, unsigned);  // NOLINT(clang-analyzer-valist.Uninitialized)
        mode = static_cast<mode_t>(given);
        va_end(args);
    }
    return open_named_only(path, flags, mode);
}

// The same function under its large-file name (on 64-bit systems they are one).
extern "C" int open64(const char *, int, ...) __attribute__((alias("open")));
