// The plain C++ part of the DOS build's small C library: what the programs
// use of C's string functions and strtol, and the start-up's own helpers for
// the environment and the command line. Nothing in it calls DOS, so the host
// tests build it too, in a namespace of its own (DOS_LIBC_HOST) beside the
// host's C library that they compare it with.
#pragma once

#ifdef DOS_LIBC_HOST
#define DOS_LIBC_BEGIN namespace dos_libc {
#define DOS_LIBC_END }
#else
#define DOS_LIBC_BEGIN extern "C" {
#define DOS_LIBC_END }
#endif

DOS_LIBC_BEGIN

using size_t = __SIZE_TYPE__;

void *memcpy(void *to, const void *from, size_t n);
void *memmove(void *to, const void *from, size_t n);
void *memset(void *to, int c, size_t n);
const void *memchr(const void *s, int c, size_t n);
size_t strlen(const char *s);
const char *strchr(const char *s, int c);
int strcmp(const char *a, const char *b);
int strncmp(const char *a, const char *b, size_t n);

// Base 10 only, the programs' one base. Out of range, the value saturates at
// LONG_MAX or LONG_MIN.
long strtol(const char *text, char **end, int base);

// A byte of the environment block at `segment`, outside the program's own
// segment, at `offset` (0 to 32767: DOS's environment is at most 32 KiB).
using env_byte = unsigned char (*)(unsigned short segment, unsigned short offset);

// The value of `name` in the environment block at `segment` ("NAME=value"
// strings, each ended by a zero, and a zero after the last), read where it
// lies through `byte`, matched exactly, case and all: copied into `value`
// (`size` bytes), a longer one cut to fit. Null when it is not there.
const char *env_find(env_byte byte, unsigned short segment, const char *name, char *value,
                     size_t size);

// Splits `line` in place at blanks and tabs into at most `max` words, stored
// from argv[first]; returns the index after the last. The words end at a zero.
int split_words(char *line, char **argv, int first, int max);

DOS_LIBC_END
