// Standard input as one buffered stream: words, and keys when input is not a
// terminal, come from it. Shared by every console. A read of it that may wait
// first writes out all that has been printed.
#pragma once

#include <cstddef>

// A word, as console_word() describes it. The line it is read from, up to
// and including its end (LF or CR), is then that answer's line, whatever its
// bytes: a zero byte that ends the word at once too.
bool input_word(char *buf, std::size_t size);

// The next byte that is not CR or LF, taken; KEY_END at the end of input: the
// key as a pipe or a file gives it.
int input_key();

// Drops the rest of the answer's line, up to and including its end, reading
// on until that end is found; whatever follows it is kept. Does nothing when
// that end has been taken.
void input_drop_line();

// The key typed or pasted ahead of a key prompt at the keyboard, taken from
// what input already holds (the buffer, and what the keyboard has waiting) as
// a pipe gives it: the rest of the answer's line is dropped, however long,
// line ends are skipped, and the next byte is taken into *key. False when
// input holds no such byte: the key is then the keyboard's. Never waits.
bool input_key_ahead(int *key);

// Whether the answer's line goes on past all that input holds: a paste longer
// than the terminal keeps, whose rest is still coming. The keyboard's keys
// are then that rest, to be dropped, each given to input_line_key(), until
// one that ends the line.
bool input_line_open();
void input_line_key(int key);

// Standard input as at the start, its end not yet seen. Only the fuzz
// harness calls it (tests/fuzz/fuzz_console.cpp), which runs the programs
// many times in one process; each program reads its input once.
void input_restart();

// One key from the keyboard, as the platform's key_read() gives it. Writes
// out all that has been printed once key mode is in force, so that whatever
// is pressed once the prompt shows is a key.
int keyboard_key(int *second);

// Whether standard input is the keyboard, asked of the platform once.
bool keyboard_is_input();
