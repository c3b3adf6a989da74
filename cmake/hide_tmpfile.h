// Included before every unit of a build with -DKALVONT_HIDE_TMPFILE=ON: the
// system's <fcntl.h> as on a POSIX system without Linux's O_TMPFILE (macOS,
// the BSDs), so that any use of it fails to compile. Its include guard keeps
// it out of every later #include <fcntl.h>.
#pragma once

#include <fcntl.h>

#undef O_TMPFILE
