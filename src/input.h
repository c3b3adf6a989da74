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
