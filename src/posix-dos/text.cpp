// PATH and the names shown, where the system keeps names as bytes and the
// console shows those bytes as they are (POSIX, and DOS in its code page).
// Windows has its own, in UTF-16 (src/windows/text.cpp).
#include "../platform.h"

#include <cstdlib>

const char *environment_value(const char *name)
{
    return std::getenv(name);
}

// The bytes go through standard output, in order with all else printed.
bool print_utf8_direct()
{
    return false;
}

std::size_t print_utf8(const char *, std::size_t)
{
    return 0;
}
