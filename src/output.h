// Standard output, held here and written out through the platform: all that
// the programs print, and the one place that decides when it goes out (when a
// read may wait, and at the end) and what a failed write does. It calls no
// other part of the console, which all call it.
#pragma once

#include <cstdarg>
#include <cstddef>

// Prints text: held until it is written out, or until the buffer is full.
void output_print(const char *text);
void output_bytes(const char *text, std::size_t size);
// printf's %d, %u, %ld, %lu, %s, %c and %% (format.h).
void output_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
void output_vprintf(const char *format, va_list *args);

// Writes out all that is held; false if standard output has failed, now or
// before (then nothing more is written).
bool output_try_flush();

// Says on standard error why standard output failed, and ends the process
// with status 2.
[[noreturn]] void output_failed();

// Writes out all that is held, or ends as output_failed() does.
void output_flush_or_exit();

// Writes out all that is held, then ends the process with `status`, of which
// the exit status is the low byte (-1 is 255) on every platform.
[[noreturn]] void output_exit(int status);
