// What each platform's console file provides to the parts every console
// shares (console.cpp, input.cpp, command.cpp).
#pragma once

#include <cstddef>

// Reads what standard input has, at most `size` bytes; 0 at the end of input
// or on an error, and from then on.
std::size_t input_fill(char *buf, std::size_t size);

// Whether standard input is the keyboard: a terminal, or a console window.
bool keyboard_is_input();

// One key from the keyboard, without echo and without Enter. A key with two
// codes returns 0 and puts the second (a PC scan code) in `second`.
int keyboard_key(int *second);

// Clears the screen when standard output is a terminal or a console.
void clear_screen();

// Copies `file` into the directory `dir` (empty: the current one); prints one
// line of result and returns whether the copy is in place.
bool copy_into(const char *file, const char *dir);

// Splits "COPY <file>  <dir>" (command.cpp): the file name runs to the first
// blank, and the directory is all that follows the two blanks, exactly. False
// for any other command, or a file name of `size` bytes or more.
bool split_copy(const char *command, char *file, std::size_t size, const char **dir);
