// How paths are written on Windows.
#pragma once

// The calculator's file, as install copies it from the current directory; a
// literal, so that the copy command is built from it at compile time.
#define KALVONT_FILE "KALVONT.EXE"

// Between the directories of PATH.
constexpr char PATH_SEPARATOR = ';';

// Between a directory and a name in a path.
constexpr char DIR_SEPARATOR = '\\';
