// The console on DOS: the keyboard and screen through DOS and the BIOS, or
// whatever standard input and output have been redirected to (the copy's
// file calls are in copy.cpp).
#include <cstring>

#include "dos.h"
#include "platform.h"

namespace {

bool is_console(unsigned short handle, unsigned short bit)
{
    unsigned short info = device_info(handle);
    return (info & DEVICE) && (info & bit);
}

// Function 07h: a key without echo, Control-C included; a key with two codes
// gives 0 first.
int raw_key()
{
    Regs r{0x0700, 0, 0, 0, 0, 0};
    dos_call(r);
    return r.ax & 0xFF;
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
// queue would be read by the next program, or by DOS's prompt.
int key_read(int *second)
{
    int key = raw_key();
    if (key == 0)
        *second = raw_key();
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
// input is read as DOS's programs read a text file: a Control-Z anywhere ends
// it, and nothing after it is read.
std::size_t input_read(char *buf, std::size_t size)
{
    static bool ended;  // by a Control-Z in redirected input
    Regs r{0x3F00, 0, count16(size), near(buf), 0, 0};
    if (ended || dos_call(r))
        return 0;
    std::size_t got = r.ax;
    if (input_is_keyboard())
        return got > 0 && buf[0] == '\x1A' ? 0 : got;
    if (const void *end = std::memchr(buf, '\x1A', got)) {
        ended = true;
        got = static_cast<std::size_t>(static_cast<const char *>(end) - buf);
    }
    return got;
}

bool screen_clears()
{
    return is_console(1, CONSOLE_OUT);
}

// Setting the video mode again clears the screen and homes the cursor.
void clear_screen()
{
    Regs r{0x0F00, 0, 0, 0, 0, 0};  // the current mode
    bios_video(r);
    r.ax &= 0x7F;  // function 00h, set that mode; bit 7 clear: clear the screen
    bios_video(r);
}
