// How paths are written on Windows and DOS, which name drives alike: each
// platform's paths.h adds what differs (quotes in PATH, the controls shown).
#pragma once

// The calculator's file, as install copies it from the current directory; a
// literal, so that the copy command is built from it at compile time.
#define KALVONT_FILE "KALVONT.EXE"

// Between the directories of PATH.
constexpr char PATH_SEPARATOR = ';';

// Between a directory and a name in a path.
constexpr char DIR_SEPARATOR = '\\';

// Whether a name is joined to `dir` without a separator: a bare drive ("C:")
// names that drive's current directory, as the command interpreter's COPY
// takes it, and "C:\KALVONT.EXE" would be in its root.
inline bool joins_directly(const char *dir)
{
    return ((dir[0] >= 'A' && dir[0] <= 'Z') || (dir[0] >= 'a' && dir[0] <= 'z')) && dir[1] == ':'
           && dir[2] == '\0';
}
