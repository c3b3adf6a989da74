// PATH and the names shown, where the system keeps names as bytes and the
// console shows those bytes as they are (POSIX, and DOS in its code page).
// Windows has its own, in UTF-16 (src/windows/text.cpp).
#include <cstdio>
#include <cstdlib>

#include "platform.h"

const char *console_env(const char *name)
{
    return std::getenv(name);
}

bool print_utf8_direct()
{
    return false;  // through standard output, in order with all else printed
}

void print_utf8(const char *text, std::size_t size)
{
    std::fwrite(text, 1, size, stdout);
}
