// Standard output on a POSIX system: a descriptor, written with write(2).
#include "../platform.h"

#include <cerrno>
#include <cstdlib>

#include <poll.h>
#include <unistd.h>

int output_write(const char *data, std::size_t size)
{
    while (size > 0) {
        ssize_t put = write(STDOUT_FILENO, data, size);
        if (put < 0 && errno == EINTR)
            continue;
        pollfd p{STDOUT_FILENO, POLLOUT, 0};  // left non-blocking by another program
        if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && poll(&p, 1, -1) >= 0)
            continue;
        if (put <= 0)
            return put < 0 ? errno : EIO;  // none written: a disk that takes nothing more
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return 0;
}

void process_end(int status)
{
    std::exit(status);
}
