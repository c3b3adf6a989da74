#include "output.h"

#include <cstdio>
#include <cstring>

#include "format.h"
#include "platform.h"

extern const char program_name[];  // each program's own, for the one message written here

namespace {

// Output waits until a read may wait, at a terminal and a console too, where
// each line would otherwise go out at once: so a key prompt is written once
// key mode is in force, and a key pressed as it shows is a key. 4 KiB a
// write at the most, when much is printed between two reads.
char held[4096];
std::size_t held_size;
int write_error;  // the platform's error of the first write that failed; 0 while none has

}  // namespace

bool output_try_flush()
{
    if (write_error)
        return false;
    write_error = output_write(held, held_size);
    held_size = 0;
    return write_error == 0;
}

void output_bytes(const char *text, std::size_t size)
{
    while (size > 0) {
        if (held_size == sizeof held && !output_try_flush())
            return;  // the next flush before a read, or the end, says so
        std::size_t n = size < sizeof held - held_size ? size : sizeof held - held_size;
        std::memcpy(held + held_size, text, n);
        held_size += n;
        text += n;
        size -= n;
    }
}

void output_print(const char *text)
{
    output_bytes(text, std::strlen(text));
}

void output_vprintf(const char *format_text, va_list *args)
{
    console_vformat(output_bytes, nullptr, 0, format_text, args);
}

// C's variadics on purpose: printf's arguments, checked by the format attribute.
void output_printf(const char *format_text, ...)  // NOLINT(cert-dcl50-cpp)
{
    va_list args;
    va_start(args, format_text);
    output_vprintf(format_text, &args);
    va_end(args);
}

void output_failed()
{
    // Piece by piece: fprintf would bring in the printf engine for this one line.
    std::fputs(program_name, stderr);
    std::fputs(": cannot write standard output: ", stderr);
    std::fputs(std::strerror(write_error), stderr);
    std::fputs("\n", stderr);
    process_end(2);
}

void output_flush_or_exit()
{
    if (!output_try_flush())
        output_failed();
}

void output_exit(int status)
{
    output_flush_or_exit();
    // The status's low byte, as DOS and POSIX keep it: Windows would keep
    // all of -1, which no `if errorlevel` sees.
    process_end(status & 0xff);
}
