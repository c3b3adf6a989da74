// Preloaded into the installer (LD_PRELOAD), it appends to the file CALL_LOG
// a line for each call that puts the copy on disk and in place, in the order
// they are made, before making each as usual:
//   "futimens D:I S.N"   the file D:I (device and inode) dated S.N seconds;
//   "fsync file D:I", "fsync directory D:I", "fsync other D:I";
//   "linkat NAME"        a file given the name NAME, in its directory;
//   "renameat FROM TO"   a file renamed from FROM to TO.
// With KILL_AT set to one of those calls' names, the process is killed
// (SIGKILL, which nothing catches) as it makes that call, before it does.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "preload.h"

namespace {

// Appends `line` and a line end to CALL_LOG, if it is set; then ends the
// process if KILL_AT names `call`. errno is left as it was.
void record(const char *call, const char *line)
{
    const int saved = errno;
    if (const char *log = std::getenv("CALL_LOG")) {
        int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (fd >= 0) {
            char text[1024];
            int length = std::snprintf(text, sizeof text, "%s\n", line);
            if (length > 0 && length < int{sizeof text} && write(fd, text, length) != length)
                std::perror("recorded_calls");
            close(fd);
        } else {
            std::perror("recorded_calls");
        }
    }
    const char *kill_at = std::getenv("KILL_AT");
    if (kill_at && std::strcmp(kill_at, call) == 0)
        raise(SIGKILL);
    errno = saved;
}

// The file open as `fd`, as "D:I"; its kind in `kind`.
void identify(int fd, char (&id)[64], const char **kind)
{
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        std::snprintf(id, sizeof id, "unknown");
        *kind = "other";
        return;
    }
    std::snprintf(id, sizeof id, "%ju:%ju", static_cast<uintmax_t>(st.st_dev),
                  static_cast<uintmax_t>(st.st_ino));
    *kind = S_ISREG(st.st_mode) ? "file" : S_ISDIR(st.st_mode) ? "directory" : "other";
}

}  // namespace

// glibc names the parameters of its own with reserved words, hence the
// NOLINT lines below.
extern "C" int fsync(int fd)
{
    char id[64], line[128];
    const char *kind;
    identify(fd, id, &kind);
    std::snprintf(line, sizeof line, "fsync %s %s", kind, id);
    record("fsync", line);
    auto call = real<int (*)(int)>("fsync");
    return call ? call(fd) : -1;
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int futimens(int fd, const timespec times[2])
{
    char id[64], line[128];
    const char *kind;
    identify(fd, id, &kind);
    if (!times || times[1].tv_nsec == UTIME_NOW)
        std::snprintf(line, sizeof line, "futimens %s now", id);
    else if (times[1].tv_nsec == UTIME_OMIT)
        std::snprintf(line, sizeof line, "futimens %s unchanged", id);
    else
        std::snprintf(line, sizeof line, "futimens %s %jd.%09ld", id,
                      static_cast<intmax_t>(times[1].tv_sec), times[1].tv_nsec);
    record("futimens", line);
    auto call = real<int (*)(int, const timespec *)>("futimens");
    return call ? call(fd, times) : -1;
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int linkat(int from_dir, const char *from, int to_dir, const char *to, int flags)
{
    char line[1024];
    std::snprintf(line, sizeof line, "linkat %s", to);
    record("linkat", line);
    auto call = real<int (*)(int, const char *, int, const char *, int)>("linkat");
    return call ? call(from_dir, from, to_dir, to, flags) : -1;
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int renameat(int from_dir, const char *from, int to_dir, const char *to)
{
    char line[1024];
    std::snprintf(line, sizeof line, "renameat %s %s", from, to);
    record("renameat", line);
    auto call = real<int (*)(int, const char *, int, const char *)>("renameat");
    return call ? call(from_dir, from, to_dir, to) : -1;
}
