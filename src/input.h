// Standard input as one buffered stream, and the model of a line that every
// console shares: a line is every byte up to and including its line end (CR
// or LF), whatever it holds (a zero byte too). The line a word is read from
// is that answer's line; the discard drops the rest of it, and a key taken
// from what input already holds is taken as a pipe gives it. A read of it
// that may wait first writes out all that has been printed.
#pragma once

#include <cstddef>

#include "key_end.h"

// A word: leading white space skipped, the word ends before the next white
// space, a zero byte or the end of input; at most size - 1 bytes kept, the
// rest of a longer word dropped. Its line is then that answer's line, even
// when a zero byte ends the word at once. False, `buf` untouched, when input
// ended before a word began.
bool input_word(char *buf, std::size_t size);

// Drops the rest of the answer's line, up to and including its end, reading
// on until that end is found or input ends; whatever follows it is kept.
// Does nothing when that end has been taken.
void input_drop_line();

// Whether the answer's line goes on past all that input holds: the rest of a
// paste that is still coming.
bool input_line_open();

// The key as a pipe or a file gives it: line ends skipped, the next byte
// taken; KEY_END at the end of input.
int input_key_byte();

// The same, from what input already holds only (the buffer, and what the
// keyboard has waiting), after what it holds of the answer's line is
// dropped: false when it holds no such byte. Never waits.
bool input_key_ahead(int *key);

// The same from the buffer only, once the answer's line has ended: what came
// with the rest of that line, typed or pasted on after it.
bool input_key_held(int *key);

// Whether standard input is the keyboard, asked of the platform once.
bool keyboard_is_input();

// Standard input as at the start, its end not yet seen. Only the fuzz
// harness calls it (tests/fuzz/), which runs the programs many times in one
// process; each program reads its input once.
void input_restart();
