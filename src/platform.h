// What each platform's console file provides to the parts every console
// shares (console.cpp, input.cpp, command.cpp).
#pragma once

#include <cstddef>

// One read of what standard input has, at most `size` bytes; 0 at the end of
// input or on an error (input.cpp then reads no more).
std::size_t input_read(char *buf, std::size_t size);

// Whether standard input is the keyboard: a terminal, or a console window
// (input.cpp asks once, as keyboard_is_input()).
bool input_is_keyboard();

// Whether input_read() at the keyboard would return at once, with bytes
// typed or pasted ahead, rather than wait for the user. Asked only of the
// keyboard, before a key prompt.
bool input_waiting();

// One key from the keyboard, without echo and without Enter. A key with two
// codes returns 0 and puts the second (a PC scan code) in `second`. Writes
// out all that has been printed once the keyboard gives keys (key mode is in
// force), so that whatever is pressed once the prompt shows is a key.
int keyboard_key(int *second);

// Clears the screen when standard output is a terminal or a console.
void clear_screen();

// Prints `size` bytes of text that may hold any character (a directory's
// name, as console_env gives it) as the console shows it: the bytes as they
// are, but at a Windows console, which takes UTF-16, the UTF-8 converted.
void print_utf8(const char *text, std::size_t size);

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
