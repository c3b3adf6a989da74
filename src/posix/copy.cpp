// The copy's file calls on a POSIX system, and the texts of their errors: the
// source read, and the copy made in the directory that dir_state() opened,
// through its descriptor alone, so that a path swapped in between cannot put
// the copy anywhere else. Written unnamed (Linux's O_TMPFILE) or
// under a name that a signal ending us removes, then renamed into place.
#include "../platform.h"
#include "signals.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::block_caught;
using platform::unblock;

// The directory dir_state() found, open (-1 when none is), and the new
// copy's name in it while it has one (see copy_create), which is while
// temp_named is set: a signal that ends us removes it (remove_named).
volatile std::sig_atomic_t dir_fd = -1;
char temp_name[PATH_MAX];
volatile std::sig_atomic_t temp_named;

// A signal's hook, as it ends us: the half-written named copy removed.
void remove_named()
{
    if (temp_named) {
        std::atomic_signal_fence(std::memory_order_acquire);
        unlinkat(dir_fd, temp_name, 0);
    }
}

const platform::SignalHooks hooks = {nullptr, nullptr, remove_named};

// Opens a directory that may be searched but not read: enough to make a file
// in it and to name it there, not to sync it. A system with no way to do so
// refuses such a directory.
int open_to_search(const char *path)
{
#if defined(O_SEARCH)
    return open(path, O_SEARCH | O_DIRECTORY | O_CLOEXEC);
#elif defined(O_PATH)
    return open(path, O_PATH | O_DIRECTORY | O_CLOEXEC);  // Linux's
#else
    (void)path;
    errno = EACCES;
    return -1;
#endif
}

bool dir_read;             // the directory was opened to read, so that it can be synced
char copy_name[PATH_MAX];  // the name the copy takes there (copy_create's `name`)
timespec source_time;      // the original's modification time, which the copy keeps

// Gives temp_name's last six characters, "XXXXXX", another value at each
// call, from the clock and our process.
void next_temp_name()
{
    static std::uint64_t state;
    if (state == 0) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);  // cannot fail for CLOCK_REALTIME
        state = static_cast<std::uint64_t>(now.tv_nsec)
                ^ static_cast<std::uint64_t>(now.tv_sec) << 30
                ^ static_cast<std::uint64_t>(getpid()) << 40;
    }
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    char *tail = temp_name + std::strlen(temp_name) - 6;
    for (int k = 0; k < 6; ++k) {
        state = state * 6364136223846793005U + 1442695040888963407U;  // a 64-bit LCG
        tail[k] = letters[(state >> 33) % (sizeof letters - 1)];
    }
}

// Gives the copy a name, temp_name with a new value for its last six
// characters, through `take` (0, or the errno of its failure) until one is
// free; from then on a signal that ends us removes it. Called with the signals held.
template <typename Take> FileError take_temp_name(Take take)
{
    for (int tries = 0; tries < 1000; ++tries) {
        next_temp_name();
        FileError error = take();
        if (error == EEXIST)
            continue;
        if (!error) {
            // The name is whole before a handler, seeing the flag, removes it.
            std::atomic_signal_fence(std::memory_order_release);
            temp_named = 1;
        }
        return error;
    }
    return EEXIST;
}

// Makes the named copy, as temp_name in the directory; -1 if it cannot.
int create_named(FileError *error)
{
    int fd = -1;
    *error = take_temp_name([&fd]() -> FileError {
        fd = openat(dir_fd, temp_name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        return fd >= 0 ? 0 : errno;
    });
    return fd;
}

#if defined(O_TMPFILE) && defined(__linux__)
// Linux's unnamed copy: it has no name until it is whole, so that not even
// SIGKILL while it is written leaves anything behind; named just before its
// rename (copy_place), it has a name between the two calls, as no call puts
// an unnamed file in place of another. Only where /proc/self/fd is there to name
// it through (a chroot or a container may have no /proc), and where the file
// system offers it; else -1.
int create_unnamed()
{
    if (access("/proc/self/fd", X_OK) != 0)
        return -1;
    return openat(dir_fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

// Gives the unnamed copy `fd` the name temp_name.
FileError name_copy(int fd)
{
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    return take_temp_name([&self]() -> FileError {
        return linkat(AT_FDCWD, self, dir_fd, temp_name, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
    });
}
#else
int create_unnamed()
{
    return -1;  // every copy is named
}

FileError name_copy(int)
{
    return EOPNOTSUPP;  // never called: every copy here is named when it is made
}
#endif

// Closes the directory: the copy is in place or gone.
void close_dir()
{
    if (dir_fd >= 0)
        close(dir_fd);  // opened to search or read: nothing is lost if this fails
    dir_fd = -1;
}

}  // namespace

const char *file_error_text(FileError error)
{
    return std::strerror(static_cast<int>(error));
}

bool file_missing(FileError error)
{
    return error == ENOENT;
}

FileError source_open(const char *name, File *source, bool *regular)
{
    // Without O_NONBLOCK a FIFO with no writer would hold the open for ever;
    // O_NOCTTY: a terminal opened here does not become ours.
    int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat st {};
    int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &st) != 0 || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        FileError error = errno;
        close(fd);
        return error;
    }
    *regular = S_ISREG(st.st_mode);
    *source = fd;
    return 0;
}

FileError source_read(File source, char *buf, std::size_t size, std::size_t *got)
{
    for (;;) {
        ssize_t n = read(static_cast<int>(source), buf, size);
        if (n >= 0) {
            *got = static_cast<std::size_t>(n);
            return 0;
        }
        if (errno != EINTR)
            return errno;
    }
}

void source_close(File source)
{
    close(static_cast<int>(source));  // read only: nothing is lost if this fails
}

// Opens the directory once, for all that follows: to read where we may (so
// that it can be synced), else only to search it (a directory that may be
// written and searched but not read, mode 0300).
Dir dir_state(const char *path, FileError *error)
{
    close_dir();
    dir_fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    dir_read = dir_fd >= 0;
    if (dir_fd < 0 && errno == EACCES)
        dir_fd = open_to_search(path);
    if (dir_fd >= 0)
        return Dir::found;
    *error = errno;
    if (*error == ENOENT)
        return Dir::missing;
    if (*error != ENOTDIR)
        return Dir::failed;
    // ENOTDIR: the path itself, or a directory on its way, is something else.
    struct stat st {};
    return stat(path, &st) == 0 ? Dir::not_dir : Dir::missing;
}

bool same_file(const char *, const char *source_name, File source)
{
    struct stat a {
    }, b{};
    return fstat(static_cast<int>(source), &a) == 0 && fstatat(dir_fd, source_name, &b, 0) == 0
           && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Unnamed where Linux offers it (create_unnamed), else under a name of its
// own, removed on every way out that a signal handler sees. Its mode is the
// source's, less the umask, as cp gives it; its modification time is the
// source's too, as COPY keeps a file's date (set by copy_place, once the
// writes that would change it are done).
FileError copy_create(const char *, const char *name, File source, File *copy)
{
    struct stat st {};
    if (fstat(static_cast<int>(source), &st) != 0)
        return errno;
#if defined(__APPLE__)
    source_time = st.st_mtimespec;
#else
    source_time = st.st_mtim;
#endif
    if (std::snprintf(temp_name, sizeof temp_name, ".%s.XXXXXX", name) >= int{sizeof temp_name}
        || std::snprintf(copy_name, sizeof copy_name, "%s", name) >= int{sizeof copy_name})
        return ENAMETOOLONG;
    mode_t mask = umask(0);
    umask(mask);
    platform::catch_signals(hooks);
    int fd = create_unnamed();
    // cppcheck-suppress knownConditionTrueFalse ; always so where there is no unnamed copy
    if (fd < 0) {
        sigset_t old = block_caught(false);
        FileError error = 0;
        fd = create_named(&error);
        unblock(old);
        if (fd < 0)
            return error;
    }
    if (fchmod(fd, st.st_mode & 0777 & ~mask) != 0) {
        FileError error = errno;
        copy_drop(fd);
        return error;
    }
    *copy = fd;
    return 0;
}

FileError copy_write(File copy, const char *data, std::size_t size)
{
    while (size > 0) {
        ssize_t put = write(static_cast<int>(copy), data, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return errno;
        if (put == 0)
            return EIO;  // nothing written, and no reason given: another try would do the same
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return 0;
}

FileError copy_place(File copy, const char *, const char *)
{
    int fd = static_cast<int>(copy);
    // Dated before it is synced, so that the date is on disk with the data;
    // the access time is left as the writes made it.
    const timespec times[2] = {{0, UTIME_OMIT}, source_time};
    FileError error = futimens(fd, times) == 0 ? 0 : errno;
    if (!error && fsync(fd) != 0)  // on disk before it takes the name
        error = errno;
    sigset_t old = block_caught(false);
    if (!error && !temp_named)
        error = name_copy(fd);
    if (!error && renameat(dir_fd, temp_name, dir_fd, copy_name) != 0)
        error = errno;
    if (!error)
        temp_named = 0;  // it is the copy in place now
    unblock(old);
    if (error) {
        copy_drop(copy);
        return error;
    }
    // Its data was put on disk before the rename: a failing close loses nothing.
    close(fd);
    // The directory's new entry on disk, so that the copy survives a crash,
    // where the directory could be opened to read. Either way the copy is in
    // place by now, and nothing here can undo that.
    if (dir_read)
        fsync(dir_fd);
    close_dir();
    return 0;
}

void copy_drop(File copy)
{
    close(static_cast<int>(copy));  // its data is not wanted
    sigset_t old = block_caught(false);
    if (temp_named)
        unlinkat(dir_fd, temp_name, 0);  // a failure is already being reported; nothing more to say
    temp_named = 0;
    unblock(old);
    close_dir();
}
