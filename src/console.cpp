// The console's face to the programs: each call handed to the part of the
// console whose job it is (output.cpp, input.cpp, key_prompt.cpp). What only
// the installer needs, the environment and the command interpreter, is in
// command.cpp, so that it stays out of kalvont.
#include "console.h"

#include <cstdarg>

#include "input.h"
#include "key_prompt.h"
#include "output.h"

void console_print(const char *text)
{
    output_print(text);
}

// C's variadics on purpose: printf's arguments, checked by the format attribute.
void console_printf(const char *format_text, ...)  // NOLINT(cert-dcl50-cpp)
{
    va_list args;
    va_start(args, format_text);
    output_vprintf(format_text, &args);
    va_end(args);
}

void console_exit(int status)
{
    output_exit(status);
}

int console_key()
{
    return keyboard_is_input() ? key_prompt() : input_key_byte();
}

void console_discard()
{
    if (keyboard_is_input())
        input_drop_line();
}

bool console_word(char *buf, std::size_t size)
{
    return input_word(buf, size);
}
