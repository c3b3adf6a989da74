// The programs' own printf conversions, %d, %u, %ld, %lu, %s, %c and %% (no
// flags, widths or precisions; anything else after a % is put as it stands),
// so that no C library's whole printf engine (with its floating point) comes
// along. A formatter alone, with no output of its own: the console prints
// with it, and the platforms format their texts with it too.
#pragma once

#include <cstdarg>
#include <cstddef>

// Formats `format_text` with `args`: handed to `emit` piece by piece when it
// is given, else into `buf` as vsnprintf does (at most size - 1 bytes and a
// zero byte, none when size is 0). Returns the length of the whole text.
int console_vformat(void (*emit)(const char *, std::size_t), char *buf, std::size_t size,
                    const char *format_text, va_list *args);

// Into `buf` as snprintf does: at most size - 1 bytes and a
// zero byte (none when size is 0); returns the length of the whole text.
int console_format(char *buf, std::size_t size, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
