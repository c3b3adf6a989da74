// The console, as the programs use it: all that kalvont and install need.
// What differs by platform is behind platform.h, which the programs do not see.
#pragma once

#include <cstddef>

#include "key_end.h"

// Defined by each program: its name, for the one message the console itself
// writes (standard output failed: status 2).
extern const char program_name[];

// Prints text to standard output, which is written out when a read is about
// to wait (for a word or a key) and at the end. console_printf takes printf's
// %d, %u, %ld, %lu, %s, %c and %% (no flags, widths or precisions); any other
// conversion is printed as it stands.
void console_print(const char *text);
void console_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Writes out all that has been printed, then ends the process with `status`,
// of which the exit status is the low byte (-1 is 255) on every platform.
[[noreturn]] void console_exit(int status);

// One key, without echo and without Enter. A cursor or function key, Alt and
// a key, and Control-Space come as 0 and then, at the next call, the PC's
// second code for it; a character of several bytes is one key, its first
// byte. From the keyboard (a terminal, or a console window), see key_prompt.h;
// from anything else the key is the next byte that is not CR or LF. KEY_END
// when there is none.
int console_key();

// Drops the rest of the line typed for the last word read from the keyboard,
// up to and including its line end, however long it is; lines and keys typed
// after it are kept for the next reads. Does nothing when standard input is
// not the keyboard.
void console_discard();

// Reads one word: leading white space skipped, the word ends before the next
// white space, a zero byte or the end of input. At most size - 1 bytes are
// kept; the rest of a longer word is dropped. Returns false, `buf` untouched,
// when input ended before a word began.
bool console_word(char *buf, std::size_t size);

// The value of the environment variable `name`, or null when it is not set.
// On Windows it is UTF-8, whatever the code page, so that any directory's
// name comes through.
const char *console_env(const char *name);

// The command interpreter: "cls" clears the screen; "COPY <file>  <directory>"
// copies a file into a directory (empty: the current one), replacing any older
// copy whole. The command line is the bytes of `command` up to a zero, within
// `size` bytes: one without its zero there is too long, and is refused. Prints
// one line of result for COPY; returns false if it failed.
bool console_run(const char *command, std::size_t size = static_cast<std::size_t>(-1));
