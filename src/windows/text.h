// Text on Windows: the programs' text is UTF-8, Windows' own names UTF-16.
#pragma once

#include "../platform.h"

// `text` as UTF-16 into `out`, `size` units with its terminating zero; the
// error when it does not fit or is no UTF-8.
FileError to_wide(const char *text, wchar_t *out, int size);

// `text` as UTF-8 into `out`, `size` bytes with its terminating zero; the
// error when it does not fit. A lone half of a surrogate pair becomes U+FFFD.
FileError to_utf8(const wchar_t *text, char *out, int size);
