// The plain C++ part of the small C library (see libc.h).
#include "libc.h"

DOS_LIBC_BEGIN

void *memcpy(void *to, const void *from, size_t n)
{
    auto *d = static_cast<unsigned char *>(to);
    const auto *s = static_cast<const unsigned char *>(from);
    // Bytes go in ascending order, one at a time; memmove relies on this when the areas overlap.
    while (n--)
        *d++ = *s++;
    return to;
}

void *memmove(void *to, const void *from, size_t n)
{
    auto *d = static_cast<unsigned char *>(to);
    const auto *s = static_cast<const unsigned char *>(from);
    // With the destination at or below the source, an ascending copy reads each byte before
    // overwriting it. Otherwise the copy runs from the last byte down, for the same reason.
    if (d <= s)
        return memcpy(to, from, n);
    while (n--)
        d[n] = s[n];
    return to;
}

void *memset(void *to, int c, size_t n)
{
    auto *d = static_cast<unsigned char *>(to);
    while (n--)
        *d++ = static_cast<unsigned char>(c);
    return to;
}

const void *memchr(const void *s, int c, size_t n)
{
    const auto *p = static_cast<const unsigned char *>(s);
    for (; n > 0; ++p, --n)
        if (*p == static_cast<unsigned char>(c))
            return p;
    return nullptr;
}

size_t strlen(const char *s)
{
    size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

const char *strchr(const char *s, int c)
{
    for (;; ++s) {
        // Tested before the end of the string, so that looking for 0 finds the terminator.
        if (*s == static_cast<char>(c))
            return s;
        if (!*s)
            return nullptr;
    }
}

int strncmp(const char *a, const char *b, size_t n)
{
    for (; n > 0; ++a, ++b, --n) {
        // Compared unsigned, so bytes from 128 up sort after ASCII even where char is signed.
        auto x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x != y)
            return x < y ? -1 : 1;
        if (!x)
            break;
    }
    return 0;
}

int strcmp(const char *a, const char *b)
{
    // If b ends first, its zero differs from a's byte and stops the loop too.
    for (; *a && *a == *b; ++a, ++b) {}
    auto x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
    return x == y ? 0 : x < y ? -1 : 1;
}

long strtol(const char *text, char **end, int)
{
    const char *p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (*p < '0' || *p > '9') {
        if (end)
            *end = const_cast<char *>(text);  // no number: the whole text is left
        return 0;
    }
    // Counted towards the sign's side, so that LONG_MIN, one beyond -LONG_MAX,
    // is reached without overflow.
    const long limit = negative ? -__LONG_MAX__ - 1 : __LONG_MAX__;
    long value = 0;
    bool saturated = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        int digit = *p - '0';
        // The digits left are still passed over, so that `end` lands after the whole number.
        if (saturated)
            continue;
        // Tests value * 10 plus the digit without computing it. With a 32-bit long, 214748364
        // takes a 7, as (2147483647 - 7) / 10 is 214748364, but saturates on an 8, which gives
        // 214748363.
        if (negative ? value < (limit + digit) / 10 : value > (limit - digit) / 10) {
            value = limit;
            saturated = true;
        } else {
            value = value * 10 + (negative ? -digit : digit);
        }
    }
    if (end)
        *end = const_cast<char *>(p);
    return value;
}

const char *env_find(env_byte byte, unsigned short segment, const char *name, char *value,
                     size_t size)
{
    // Reading zero from 32768 on ends every loop below, even in a block that lacks its closing
    // zero.
    auto at = [byte, segment](size_t offset) -> unsigned char {
        return offset < 0x8000 ? byte(segment, static_cast<unsigned short>(offset)) : 0;
    };
    const size_t n = strlen(name);
    for (size_t k = 0; at(k) != 0;) {
        size_t j = 0;
        while (j < n && at(k + j) == static_cast<unsigned char>(name[j]))
            ++j;
        // The '=' must follow at once, or PATH would match PATHEXT=.
        if (j == n && at(k + n) == '=') {
            size_t m = 0;
            // One byte is kept for the zero, which is written in any case: `size` must be at least
            // 1.
            for (k += n + 1; m + 1 < size && at(k + m) != 0; ++m)
                value[m] = static_cast<char>(at(k + m));
            value[m] = '\0';
            return value;
        }
        // k still marks the string's start here; past its zero lies the next string, or the zero
        // that ends the block.
        while (at(k) != 0)
            ++k;
        ++k;
    }
    return nullptr;
}

int split_words(char *line, char **argv, int first, int max)
{
    int count = first;
    char *p = line;
    // `max` bounds the index, not the words added: from first = 1, a max of 65 allows 64 words.
    // The rest of the line is ignored.
    while (count < max) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!*p)
            break;
        argv[count++] = p;
        while (*p && *p != ' ' && *p != '\t')
            ++p;
        // At the line's own zero p stays put, so the next round stops there instead of reading
        // beyond it.
        if (*p)
            *p++ = '\0';
    }
    return count;
}

DOS_LIBC_END
