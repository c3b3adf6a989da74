// Redirected input as DOS's and Windows' own programs read a text file: a
// Control-Z (1Ah) ends it, and nothing after it is read.
#pragma once

#include <cstddef>

// Of the `got` bytes just read into `buf`, how many are input: those before a
// Control-Z, which sets *ended.
std::size_t text_before_end(const char *buf, std::size_t got, bool *ended);
