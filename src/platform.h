// What each platform provides to the console that every platform shares
// (output.cpp, input.cpp, key_prompt.cpp, command.cpp). The seam runs one
// way: a platform calls nothing of theirs. Its sources name this header as
// "../platform.h": src/ is not on their include path, so no header of the
// console or the programs is within their reach.
#pragma once

#include <cstddef>

#include "key_end.h"

// ---- Standard input and the keyboard (keyboard.cpp) ------------------------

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

// A key prompt in three steps, so that the caller writes out all that has been
// printed once key mode is in force, and whatever is pressed once the prompt
// shows is a key (key_prompt.cpp): key_mode_enter() puts the keyboard in key
// mode (no echo, no Enter, ^C a key), false if it cannot (the keyboard has
// gone: there is no key). In key mode input_read() gives the bytes as they
// are typed, without waiting for a line, and key_read() reads one key: a key
// with two codes returns 0 and puts the second (a PC scan code) in `second`;
// KEY_END if the keyboard has gone. key_mode_leave() puts back the mode the
// keyboard had, and loses nothing typed meanwhile.
bool key_mode_enter();
int key_read(int *second);
void key_mode_leave();

// ---- Standard output and the process's end (output.cpp) --------------------

// Writes all of `size` bytes to standard output, as the platform's text (on
// Windows and DOS each LF as CR LF); 0, or the errno of the failure (its
// std::strerror is the reason shown).
int output_write(const char *data, std::size_t size);

// Where print_utf8_direct(), prints text that may hold any letter (a
// directory's name, as environment_value gives it) at the console itself, in
// the form it takes (a Windows console: UTF-16), past standard output: the
// caller writes out what it holds first. Returns how many of the `size` bytes
// it printed; the caller writes the rest to standard output as they are.
bool print_utf8_direct();
std::size_t print_utf8(const char *text, std::size_t size);

// Ends the process with `status` (0..255).
[[noreturn]] void process_end(int status);

// ---- The screen (screen.cpp) ---------------------------------------------

// Whether standard output is a screen that clear_screen() clears: a terminal
// that can move its cursor, or a console.
bool screen_clears();

// Clears that screen, once all that has been printed is written out. Where a
// terminal clears it on being sent text, returns that text, for the caller to
// print; else clears it itself and returns null.
const char *clear_screen();

// ---- The environment (text.cpp) -------------------------------------------

// The value of the environment variable `name`, or null when it is not set.
// On Windows it is UTF-8, whatever the code page, so that any directory's
// name comes through.
const char *environment_value(const char *name);

// ---- Files (copy.cpp) -----------------------------------------------------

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
// FIFO or device); a directory that the platform does not open (DOS) is
// none either, and its `source` is for source_close() alone.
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
// and with Linux's O_TMPFILE (until copy_place() names it, just before its
// rename); on POSIX without it, on every signal that can be caught. Not on
// DOS when DOS itself ends the program, after a critical error answered with
// Abort: the copy then stays under its made-up name.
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
