// Standard input as one buffered stream: words, and keys when input is not a
// terminal, come from it. Shared by every console.
#pragma once

#include <cstddef>

// The next unread byte (0..255) without taking it, or KEY_END.
int input_peek();

// A word, as console_word() describes it.
bool input_word(char *buf, std::size_t size);

// The next byte that is not CR or LF, taken; KEY_END at the end of input.
int input_key();

// Forgets what the buffer holds.
void input_drop();
