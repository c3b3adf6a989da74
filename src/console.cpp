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

namespace {

int write_error;  // errno of the first write to standard output that failed; 0 while none has

// Notes why standard output failed, the first time it does: a line-buffered
// stream fails at the write of a line, and a later flush may have nothing
// left to write, or fail for some other reason.
void note_write_error()
{
    if (!write_error && std::ferror(stdout))
        write_error = errno;
}

}  // namespace

void console_print(const char *text)
{
    std::fputs(text, stdout);
    note_write_error();
}

// C's variadics on purpose: printf's arguments, checked by the format attribute.
void console_printf(const char *format_text, ...)  // NOLINT(cert-dcl50-cpp)
{
    va_list args;
    va_start(args, format_text);
    console_vformat(stdout, nullptr, 0, format_text, &args);
    va_end(args);
    note_write_error();
}

bool console_flushed()
{
    int err = std::fflush(stdout) == 0 ? 0 : errno;
    if (err == 0 && !std::ferror(stdout))
        return true;
    if (!write_error)
        write_error = err;
    return false;
}

void console_flush()
{
    if (console_flushed())
        return;
    int err = write_error;
    // Piece by piece: fprintf would bring in the printf engine for this one line.
    std::fputs(program_name, stderr);
    std::fputs(": cannot write standard output: ", stderr);
    std::fputs(err ? std::strerror(err) : "write error", stderr);
    std::fputs("\n", stderr);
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
    return input_word(buf, size);
}

int console_key()
{
    static int second = -1;  // the second code of a two-code key, once its 0 is out
    if (second >= 0) {
        int code = second;
        second = -1;
        return code;
    }
    if (!keyboard_is_input())
        return input_key();
    int key;
    while (!input_key_ahead(&key)) {
        key = keyboard_key(&second);
        if (key == KEY_END || !input_line_open())
            return key;
        second = -1;  // a key of the answer's line, still coming: dropped
        input_line_key(key);
    }
    return key;
}

void console_discard()
{
    if (keyboard_is_input())
        input_drop_line();
}
