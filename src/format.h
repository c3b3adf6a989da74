// The console's formatter: the conversions console_printf documents.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>

// Formats `format_text` with `args`: written to `file` when it is given, else
// into `buf` as vsnprintf does (at most size - 1 bytes and a zero byte, none
// when size is 0). Returns the length of the whole text.
int console_vformat(std::FILE *file, char *buf, std::size_t size, const char *format_text,
                    va_list *args);
