// Standard output on Windows and DOS: the C library's stream, in text mode
// (each LF goes out as CR LF, as the console and text files take it).
#include "../platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

int output_write(const char *data, std::size_t size)
{
    std::fwrite(data, 1, size, stdout);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return 0;
    return errno ? errno : EIO;
}

void process_end(int status)
{
    std::exit(status);
}
