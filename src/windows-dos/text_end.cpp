/*
 * Cuts a read short at its first Control-Z.
 */
#include "text_end.h"

#include <cstring>

std::size_t text_before_end(const char *buf, std::size_t got, bool *ended)
{
    const void *end = std::memchr(buf, '\x1A', got);
    // *ended keeps the caller's value here.
    if (!end)
        return got;
    *ended = true;
    // "ab", 1Ah, "c" gives 2.
    return static_cast<std::size_t>(static_cast<const char *>(end) - buf);
}
