// The copy on a POSIX system: written unnamed, or under a name that a signal
// ending us removes, then renamed into place; and PATH and the names shown,
// which only the installer needs.
#include "console.h"
#include "platform.h"
#include "posix.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

char platform::temp_name[PATH_MAX];
volatile std::sig_atomic_t platform::temp_named;

namespace {

using platform::block_caught;
using platform::catch_signals;
using platform::temp_name;
using platform::temp_named;
using platform::unblock;

// Gives the unnamed copy `fd` the name temp_name, whose last six characters
// it picks. Called with the signals held.
FileError name_copy(int fd)
{
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    char *tail = temp_name + std::strlen(temp_name) - 6;
    unsigned long seed = static_cast<unsigned long>(getpid());
    for (int tries = 0; tries < 100; ++tries) {
        std::snprintf(tail, 7, "%06lu", (seed * 100 + static_cast<unsigned long>(tries)) % 1000000);
        if (linkat(AT_FDCWD, self, AT_FDCWD, temp_name, AT_SYMLINK_FOLLOW) == 0) {
            temp_named = 1;
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

// Puts the directory's new entry on disk, so that the copy survives a crash,
// where it can: a directory we may write and search but not read cannot be
// opened for it. Either way the copy is in place by now, and nothing here
// can undo that.
void sync_dir(const char *dir)
{
    int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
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

Dir dir_state(const char *path, FileError *error)
{
    struct stat st {};
    if (stat(path, &st) == 0)
        return S_ISDIR(st.st_mode) ? Dir::found : Dir::not_dir;
    if (errno == ENOENT || errno == ENOTDIR)
        return Dir::missing;
    *error = errno;
    return Dir::failed;
}

bool same_file(const char *path, const char *, File source)
{
    struct stat a {
    }, b{};
    return fstat(static_cast<int>(source), &a) == 0 && stat(path, &b) == 0 && a.st_dev == b.st_dev
           && a.st_ino == b.st_ino;
}

// Unnamed (O_TMPFILE) where the file system offers it and /proc/self/fd is
// there to name it through once it is whole (a chroot or a container may have
// no /proc), so that not even SIGKILL leaves anything behind; else under a
// name of its own, removed on every way out that a signal handler sees. Its
// mode is the source's, less the umask, as cp gives it.
FileError copy_create(const char *dir, const char *name, File source, File *copy)
{
    struct stat st {};
    if (fstat(static_cast<int>(source), &st) != 0)
        return errno;
    if (std::snprintf(temp_name, sizeof temp_name, "%s/.%s.XXXXXX", dir, name)
        >= int{sizeof temp_name})
        return ENAMETOOLONG;
    mode_t mask = umask(0);
    umask(mask);
    catch_signals();
    int fd = -1;
    if (access("/proc/self/fd", X_OK) == 0)
        fd = open(dir, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        sigset_t old = block_caught(false);
        fd = mkstemp(temp_name);
        FileError error = errno;
        temp_named = fd >= 0;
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
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return 0;
}

FileError copy_place(File copy, const char *dir, const char *target)
{
    int fd = static_cast<int>(copy);
    FileError error = fsync(fd) == 0 ? 0 : errno;  // on disk before it takes the name
    sigset_t old = block_caught(false);
    if (!error && !temp_named)
        error = name_copy(fd);
    if (!error && rename(temp_name, target) != 0)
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
    sync_dir(dir);
    return 0;
}

void copy_drop(File copy)
{
    close(static_cast<int>(copy));  // its data is not wanted
    sigset_t old = block_caught(false);
    if (temp_named)
        unlink(temp_name);  // a failure is already being reported; nothing more to say
    temp_named = 0;
    unblock(old);
}
