// The console's formatter: the conversions console_printf documents (the
// platforms format their texts with it too).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>

// Formats `format_text` with `args`: written to `file` when it is given, else
// into `buf` as vsnprintf does (at most size - 1 bytes and a zero byte, none
// when size is 0). Returns the length of the whole text.
int console_vformat(std::FILE *file, char *buf, std::size_t size, const char *format_text,
                    va_list *args);

// As console_printf, into `buf` as snprintf does: at most size - 1 bytes and a
// zero byte (none when size is 0); returns the length of the whole text.
int console_format(char *buf, std::size_t size, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
