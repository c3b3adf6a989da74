// Standard input as one buffered stream: words, and keys when input is not a
// terminal, come from it. Shared by every console.
#pragma once

#include <cstddef>

// A word, as console_word() describes it.
bool input_word(char *buf, std::size_t size);

// The next byte that is not CR or LF, taken; KEY_END at the end of input.
int input_key();

// Drops the rest of the line whose bytes a word was last taken from, up to
// and including its end (LF or CR), reading on until that end is found;
// whatever follows it is kept. Does nothing when no line is begun.
void input_drop_line();

// The key typed ahead of a key prompt: lines pasted at once can come in one
// read (Linux hands over all that is pending as one line when line mode comes
// back), so the buffer may hold, after the line of the last word, bytes typed
// before the prompt. The rest of that line is dropped, as the next
// input_drop_line() would; then the next byte that is not CR or LF, if the
// buffer holds one, is taken into *key. Reads nothing.
bool input_key_ahead(int *key);

// Standard input as at the start, its end not yet seen: for a harness that
// runs the programs more than once in one process.
void input_restart();

// Whether standard input is the keyboard, asked of the platform once.
bool keyboard_is_input();
