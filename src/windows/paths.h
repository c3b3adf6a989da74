// How paths are written on Windows.
#pragma once

#include "../windows-dos/drive_paths.h"

// Quotes in PATH group: a separator between them is part of the entry, and
// they are not part of the directory's name (a quoted "C:\semi;colon" is one entry).
constexpr bool PATH_QUOTES = true;

// A shown directory name is UTF-8, from Windows' own UTF-16, and U+0080 to
// U+009F are C1 controls: shown escaped, as on POSIX.
constexpr bool C1_CONTROLS = true;
