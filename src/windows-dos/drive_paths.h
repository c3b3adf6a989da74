// How paths are written on Windows and DOS, which name drives alike: each
// platform's paths.h adds what differs (quotes in PATH, the controls shown).
#pragma once

#include <cstring>

// The calculator's file, as install copies it from the current directory; a
// literal, so that the copy command is built from it at compile time.
#define KALVONT_FILE "KALVONT.EXE"

// Between the directories of PATH.
constexpr char PATH_SEPARATOR = ';';

// Between a directory and a name in a path.
constexpr char DIR_SEPARATOR = '\\';

// Whether a name is joined to `dir` without a separator: a bare drive ("C:")
// names that drive's current directory, as the command interpreter's COPY
// takes it, and "C:\KALVONT.EXE" would be in its root; a directory that ends
// in its separator ("C:\BIN\", "C:\") has one already, and a second would
// make an empty part of the path, which DOS need not take (DOSBox does).
inline bool joins_directly(const char *dir)
{
    std::size_t n = std::strlen(dir);
    return (n > 0 && dir[n - 1] == DIR_SEPARATOR)
           || (((dir[0] >= 'A' && dir[0] <= 'Z') || (dir[0] >= 'a' && dir[0] <= 'z'))
               && dir[1] == ':' && n == 2);
}
