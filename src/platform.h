// What each platform provides to the parts every console shares
// (console.cpp, input.cpp, command.cpp, the programs). The seam runs one way:
// a platform calls nothing of theirs, and all that has been printed is
// written out by them before a call that writes past standard output's buffer.
#pragma once

#include <cstddef>

// A key that console_key() and key_read() return once standard input has
// ended or failed. It is none of the keys that answer a question ('N', 'n',
// 'y', 'Y').
constexpr int KEY_END = -1;

// Whether standard input is the keyboard: a terminal, or a console window.
// The answer holds for the run: input.cpp asks once (keyboard_is_input()),
// and a platform whose reads differ at the keyboard keeps its own.
bool input_is_keyboard();

// One read of what standard input has, at most `size` bytes; 0 at the end of
// input or on an error (input.cpp then reads no more).
std::size_t input_read(char *buf, std::size_t size);

// Whether input_read() at the keyboard would return at once, with bytes
// typed or pasted ahead, rather than wait for the user. Asked only of the
// keyboard, before a key prompt.
bool input_waiting();

// A key from the keyboard in three steps, so that the caller writes out all
// that has been printed once key mode is in force, and whatever is pressed
// once the prompt shows is a key (input.cpp's keyboard_key()):
// key_mode_enter() puts the keyboard in key mode (no echo, no Enter, ^C a
// key), false if it cannot (the keyboard has gone: there is no key);
// key_read() reads one key in it: a key with two codes returns 0 and puts the
// second (a PC scan code) in `second`; KEY_END if the keyboard has gone;
// key_mode_leave() puts back the mode the keyboard had.
bool key_mode_enter();
int key_read(int *second);
void key_mode_leave();

// Whether standard output is a screen that clear_screen() clears: a terminal
// that can move its cursor, or a console.
bool screen_clears();

// Clears that screen, once all that has been printed is written out.
void clear_screen();

// Prints `size` bytes of text that may hold any character (a directory's
// name, as console_env gives it) as the console shows it: the bytes as they
// are, but at a Windows console, which takes UTF-16, the UTF-8 converted.
// Where print_utf8_direct(), it writes to the console itself, past what has
// been printed and not yet written out: the caller writes that out first.
void print_utf8(const char *text, std::size_t size);
bool print_utf8_direct();

// The value of the environment variable `name`, or null when it is not set.
// On Windows it is UTF-8, whatever the code page, so that any directory's
// name comes through.
const char *console_env(const char *name);

// The files COPY works on (command.cpp builds the copy from these), small
// enough for any platform's own file calls.

// An open file: a descriptor or a handle, as the platform numbers them.
using File = long long;

// A platform's error code (errno, GetLastError(), a DOS error); 0 is none.
using FileError = unsigned long;

// The error as text, without a line end.
const char *file_error_text(FileError error);

// Opens `name` to read, at once even when it is a FIFO with no writer; reads
// then wait as usual. Says whether it is a regular file (not a directory,
// FIFO or device).
FileError source_open(const char *name, File *source, bool *regular);

// Whether the error says that the file does not exist.
bool file_missing(FileError error);

// Up to `size` bytes of the file into `buf`; *got is 0 at its end.
FileError source_read(File source, char *buf, std::size_t size, std::size_t *got);

void source_close(File source);

enum class Dir { found, missing, not_dir, failed };

// What `path` is: an existing directory, nothing (no such path), something
// that is not a directory, or unknown (the error says why). The directory
// found is the one that same_file, copy_create and copy_place below work in:
// on POSIX it is opened here, and they work through it, whatever becomes of
// the path meanwhile; elsewhere they name it again.
Dir dir_state(const char *path, FileError *error);

// Whether `path` names the file `source_name`, open as `source` (a hard link
// or the same path through a symbolic link is the same file).
bool same_file(const char *path, const char *source_name, File source);

// The new copy of `source`, created in `dir` for `name` but not yet under that
// name, so that nothing half written ever stands there. One at a time: from
// here until copy_place() or copy_drop() it goes away with the process,
// however the process ends that the platform lets us see: even when it is
// killed on Windows (the file is marked to be deleted with its last handle)
// and with Linux's O_TMPFILE; on POSIX without it, on every signal that can be
// caught. Not on DOS when DOS itself ends the program, after a critical error
// answered with Abort: the copy then stays under its made-up name.
FileError copy_create(const char *dir, const char *name, File source, File *copy);

// Writes all of `size` bytes to the new copy.
FileError copy_write(File copy, const char *data, std::size_t size);

// Puts the copy, on disk, in place as `target` in `dir`, replacing a file
// there whole; on failure removes it, but for DOS's once it has deleted the
// older file to make room: that copy is kept, and the error's text names it.
// Once it is in place the copy has succeeded: what may fail after that
// (putting the directory's entry on disk) is not a failure of the copy.
FileError copy_place(File copy, const char *dir, const char *target);

// Removes the new copy.
void copy_drop(File copy);
