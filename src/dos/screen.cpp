// The screen on DOS: the console's, through the BIOS.
#include "../platform.h"
#include "libc/dos.h"

bool screen_clears()
{
    return is_console(1, CONSOLE_OUT);
}

// Setting the video mode again clears the screen and homes the cursor.
const char *clear_screen()
{
    Regs r{0x0F00, 0, 0, 0, 0, 0};  // the current mode
    bios_video(r);
    r.ax &= 0x7F;  // function 00h, set that mode; bit 7 clear: clear the screen
    bios_video(r);
    return nullptr;
}
