// How paths are written on Windows.
#pragma once

// The calculator's file, as install copies it from the current directory; a
// literal, so that the copy command is built from it at compile time.
#define KALVONT_FILE "KALVONT.EXE"

// Between the directories of PATH.
constexpr char PATH_SEPARATOR = ';';

// Between a directory and a name in a path.
constexpr char DIR_SEPARATOR = '\\';

// Quotes in PATH group: a separator between them is part of the entry, and
// they are not part of the directory's name (a quoted "C:\semi;colon" is one entry).
constexpr bool PATH_QUOTES = true;

// Whether a name is joined to `dir` without a separator: a bare drive ("C:")
// names that drive's current directory, and "C:\KALVONT.EXE" would be in its root.
inline bool joins_directly(const char *dir)
{
    return ((dir[0] >= 'A' && dir[0] <= 'Z') || (dir[0] >= 'a' && dir[0] <= 'z')) && dir[1] == ':'
           && dir[2] == '\0';
}

// A shown directory name is UTF-8, from Windows' own UTF-16, and U+0080 to
// U+009F are C1 controls: shown escaped, as on POSIX.
constexpr bool C1_CONTROLS = true;
