// What the DOS console's FileError holds: DOS's own 16-bit code, and above it
// the marks of a failure whose code alone would tell the user wrong.
#pragma once

#include "../platform.h"

// The directory is there, but a file cannot be made in it (DOSBox's Z:, a
// CD-ROM): DOS may say "file not found" for it.
constexpr FileError NOT_CREATED = 0x10000;
// The rename failed once the old copy was deleted: the new one, whole, is
// kept under its made-up name, the only copy left.
constexpr FileError KEPT = 0x20000;
constexpr FileError CODE = 0xFFFF;  // DOS's own code, below them
