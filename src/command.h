// The command interpreter behind console_run(): the parsing is shared, the two
// commands are each console's own.
#pragma once

#include <cstddef>

// Clears the screen when standard output is a terminal.
void clear_screen();

// Copies `file` into the directory `dir` (empty: the current one); prints one
// line of result and returns whether the copy is in place.
bool copy_into(const char *file, const char *dir);

// Splits "COPY <file>  <dir>": the file name runs to the first blank, and the
// directory is all that follows the two blanks, exactly. False for any other
// command, or a file name of `size` bytes or more.
bool split_copy(const char *command, char *file, std::size_t size, const char **dir);
