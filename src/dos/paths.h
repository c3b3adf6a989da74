// How paths are written on DOS.
#pragma once

#include "../windows-dos/drive_paths.h"

// Quotes in PATH are characters like any other (DOS's names cannot hold them).
constexpr bool PATH_QUOTES = false;

// A shown directory name is in the DOS code page, where bytes 128 to 159 are
// letters (the accented capitals and small letters of code page 437), not
// controls: shown as they are.
constexpr bool C1_CONTROLS = false;
