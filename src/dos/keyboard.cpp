// Standard input on DOS: the keyboard through DOS, or whatever it has been
// redirected to.
#include "../platform.h"
#include "libc/dos.h"
#include "text_end.h"

namespace {

// Function 07h: one code of a key, without echo, Control-C included; a key
// with two codes gives 0 first.
int read_code()
{
    Regs r{0x0700, 0, 0, 0, 0, 0};
    dos_call(r);
    return r.ax & 0xFF;
}

// Whether the key that DOS has just handed over as a 0 was Control-Break:
// the BIOS stores the word 0000 for it, no key, which DOSBox hands over as a
// 0 with no second code. The BIOS's buffer (its bounds at 40:80h and 40:82h,
// as in every 386's BIOS) keeps the word read last just behind its head.
bool was_break()
{
    auto word = [](unsigned short offset) {
        return far_byte(0x40, offset) | far_byte(0x40, offset + 1) << 8;
    };
    int head = word(0x1A);
    int last = (head == word(0x80) ? word(0x82) : head) - 2;
    return word(static_cast<unsigned short>(last)) == 0;
}

}  // namespace

bool input_is_keyboard()
{
    static int console = -1;  // -1 until asked
    if (console < 0)
        console = is_console(0, CONSOLE_IN) ? 1 : 0;
    return console == 1;
}

// DOS's function 07h reads a key as it is, with no mode to enter or leave.
bool key_mode_enter()
{
    return true;
}

void key_mode_leave() {}

// Both codes of a two-code key are taken at once: one left in the keyboard's
// queue would be read by the next program, or by DOS's prompt. Control-Break
// is no key (it never stops the program): the key is the next one pressed.
int key_read(int *second)
{
    int key;
    do
        key = read_code();
    while (key == 0 && was_break());
    if (key == 0)
        *second = read_code();
    return key;
}

// Keys typed ahead wait in the BIOS's buffer, not as lines: a read would
// wait for Enter and show them, so only the lines already read are taken
// ahead of a key prompt.
bool input_waiting()
{
    return false;
}

// At the console DOS hands over a typed line at a time, with its CR LF when
// the buffer has room for a whole line (128 bytes); a line that starts with
// Control-Z is the end of input, as DOS's own programs take it. Redirected,
// input is read as DOS's programs read a text file (text_end.h).
std::size_t input_read(char *buf, std::size_t size)
{
    static bool ended;  // by a Control-Z in redirected input
    Regs r{0x3F00, 0, count16(size), near(buf), 0, 0};
    if (ended || dos_call(r))
        return 0;
    std::size_t got = r.ax;
    if (input_is_keyboard())
        return got > 0 && buf[0] == '\x1A' ? 0 : got;
    return text_before_end(buf, got, &ended);
}
