// How paths are written on a POSIX system.
#pragma once

// The calculator's file, as install copies it from the current directory; a
// literal, so that the copy command is built from it at compile time.
#define KALVONT_FILE "kalvont"

// Between the directories of PATH.
constexpr char PATH_SEPARATOR = ':';

// Between a directory and a name in a path.
constexpr char DIR_SEPARATOR = '/';

// Quotes in PATH are characters of a name like any other.
constexpr bool PATH_QUOTES = false;

// Whether a name is joined to `dir` without a separator: never, there are no drives.
inline bool joins_directly(const char *)
{
    return false;
}

// A shown directory name is read as UTF-8, and bytes 128 to 159 that are not
// part of a letter are C1 controls (0x9B is CSI to an 8-bit terminal), as are
// U+0080 to U+009F: shown escaped, so that a name cannot drive the terminal.
constexpr bool C1_CONTROLS = true;
