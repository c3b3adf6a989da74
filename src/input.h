// Standard input as one buffered stream: words, and keys when input is not a
// terminal, come from it. Shared by every console.
#pragma once

#include <cstddef>

// A word, as console_word() describes it.
bool input_word(char *buf, std::size_t size);

// The next byte that is not CR or LF, taken; KEY_END at the end of input.
int input_key();

// Forgets what the buffer holds.
void input_drop();

// Standard input as at the start, its end not yet seen: for a harness that
// runs the programs more than once in one process.
void input_restart();

// Whether standard input is the keyboard, asked of the platform once.
bool keyboard_is_input();
