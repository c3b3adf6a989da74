// The web page's line discipline (src/web/line.cpp), from arbitrary typing,
// mode changes, reads and writes. Beyond crashes and undefined behaviour it
// checks that it never holds more than the terminal's 4 KiB, that a read
// gives no more than asked and only once readable, and that a read in line
// mode, of what was typed in line mode without ^V (which quotes a LF) and
// held through no change of mode, holds at most one LF: its last byte.
#include <cstddef>
#include <cstring>

#include "line.h"

namespace {

std::size_t shown;  // bytes the line discipline has shown

void show(const char *, std::size_t size)
{
    shown += size;
}

}  // namespace

// 0xFF and the byte after it is an order: 0 key mode, 1 line mode, 2 a read
// of 1 to 8 bytes (the next byte), 3 a read of 4096, 4 output written. Every
// other byte is typed, once there is room (a read makes it when there is not).
extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size)
{
    Line line(show);
    bool key_mode = false;
    // What is held was typed in key mode or with ^V, or held through a change of mode.
    bool mixed = false;
    int last_typed = -1;
    static char buf[4096];
    auto read = [&](std::size_t want) {
        if (!line.readable())
            return;
        std::size_t got = line.read(buf, want);
        if (got == Line::NOTHING)
            return;
        if (got > want)
            __builtin_trap();
        if (!key_mode && !mixed) {
            const void *end = std::memchr(buf, '\n', got);
            if (end && end != buf + got - 1)
                __builtin_trap();
        }
    };
    for (std::size_t k = 0; k < size; ++k) {
        if (data[k] == 0xFF && k + 1 < size) {
            const unsigned char order = data[++k];
            switch (order % 5) {
            case 0:
            case 1:
                mixed = mixed || (line.held_bytes() > 0 && key_mode != (order % 5 == 0));
                key_mode = order % 5 == 0;
                line.set_key_mode(key_mode);
                break;
            case 2: read(1 + (k + 1 < size ? data[++k] % 8 : 0)); break;
            case 3: read(sizeof buf); break;
            default: line.write("ab\tc\n", 5); break;
            }
            if (line.held_bytes() == 0)
                mixed = false;
            continue;
        }
        if (!line.has_room())
            read(sizeof buf);  // a whole line at the least: room for a byte
        line.type(data[k]);
        mixed = mixed || key_mode || last_typed == 0x16;  // ^V quoted this byte
        last_typed = data[k];
        if (line.held_bytes() > 4096)
            __builtin_trap();
    }
    return 0;
}
