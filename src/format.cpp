#include "format.h"

#include <algorithm>
#include <cstring>

namespace {

// Where formatted text goes: handed on, or into a buffer that keeps what fits
// and counts the rest.
struct Sink {
    void (*emit)(const char *, std::size_t);
    char *buf;
    std::size_t size, length;
};

void put(Sink &sink, const char *text, std::size_t n)
{
    if (sink.emit)
        sink.emit(text, n);
    else if (sink.length + 1 < sink.size)
        std::memcpy(sink.buf + sink.length, text, std::min(n, sink.size - 1 - sink.length));
    sink.length += n;
}

// Puts the decimal digits of `value` just before `end`; returns where they begin.
char *decimal(unsigned long value, char *end)
{
    do {
        *--end = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return end;
}

void format(Sink &sink, const char *p, va_list *args)
{
    while (*p) {
        const char *percent = std::strchr(p, '%');
        put(sink, p, percent ? static_cast<std::size_t>(percent - p) : std::strlen(p));
        if (!percent)
            return;
        p = percent + 1;
        bool is_long = *p == 'l';
        p += is_long;
        char digits[21];  // a 64-bit number's 20 digits and a sign
        char *end = digits + sizeof digits, *text = end;
        // NOLINTBEGIN(clang-analyzer-valist.Uninitialized): a false alarm; the callers start args
        switch (*p) {
        case 'd': {
            long value = is_long ? va_arg(*args, long) : va_arg(*args, int);
            text = decimal(value < 0 ? 0UL - static_cast<unsigned long>(value)
                                     : static_cast<unsigned long>(value),
                           end);
            if (value < 0)
                *--text = '-';
            break;
        }
        case 'u':
            text = decimal(is_long ? va_arg(*args, unsigned long) : va_arg(*args, unsigned), end);
            break;
        case 's': {
            const char *s = va_arg(*args, const char *);
            put(sink, s, std::strlen(s));
            break;
        }
        case 'c': *--text = static_cast<char>(va_arg(*args, int)); break;
        case '%': *--text = '%'; break;
        default:  // not ours: as it stands, up to the end of the format
            put(sink, percent, static_cast<std::size_t>(p - percent) + (*p != '\0'));
        }
        // NOLINTEND(clang-analyzer-valist.Uninitialized)
        put(sink, text, static_cast<std::size_t>(end - text));
        if (*p)
            ++p;
    }
}

}  // namespace

int console_vformat(void (*emit)(const char *, std::size_t), char *buf, std::size_t size,
                    const char *format_text, va_list *args)
{
    Sink sink{emit, buf, size, 0};
    format(sink, format_text, args);
    if (!emit && size > 0)
        buf[std::min(sink.length, size - 1)] = '\0';
    return static_cast<int>(sink.length);
}

// NOLINTNEXTLINE(cert-dcl50-cpp): C's variadics on purpose, checked by the format attribute
int console_format(char *buf, std::size_t size, const char *format_text, ...)
{
    va_list args;
    va_start(args, format_text);
    int length = console_vformat(nullptr, buf, size, format_text, &args);
    va_end(args);
    return length;
}
