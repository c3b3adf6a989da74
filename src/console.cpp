// What every console shares: output through C's stdio, which buffers it when
// it is redirected, and words from the input stream.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console.h"
#include "format.h"
#include "input.h"
#include "platform.h"

void console_print(const char *text)
{
    std::fputs(text, stdout);
}

// C's variadics on purpose: printf's arguments, checked by the format attribute.
void console_printf(const char *format_text, ...)  // NOLINT(cert-dcl50-cpp)
{
    va_list args;
    va_start(args, format_text);
    console_vformat(stdout, nullptr, 0, format_text, &args);
    va_end(args);
}

void console_flush()
{
    int err = std::fflush(stdout) == 0 ? 0 : errno;
    if (err == 0 && !std::ferror(stdout))
        return;
    // Piece by piece: fprintf would bring in the printf engine for this one line.
    std::fputs(program_name, stderr);
    std::fputs(": cannot write standard output: ", stderr);
    std::fputs(err ? std::strerror(err) : "write error", stderr);
    std::fputc('\n', stderr);
    std::_Exit(2);  // not exit(): it would try the same failing flush again
}

void console_exit(int status)
{
    console_flush();
    // The status's low byte, as DOS and POSIX keep it: Windows would keep
    // all of -1, which no `if errorlevel` sees.
    std::exit(status & 0xff);
}

bool console_word(char *buf, std::size_t size)
{
    console_flush();
    return input_word(buf, size);
}

int console_key()
{
    static int second = -1;  // the second code of a two-code key, once its 0 is out
    console_flush();
    if (second >= 0) {
        int code = second;
        second = -1;
        return code;
    }
    return keyboard_is_input() ? keyboard_key(&second) : input_key();
}

void console_discard()
{
    if (keyboard_is_input())
        input_drop();
}
