// The screen on DOS: the console's, through the BIOS.
#include "../platform.h"
#include "libc/dos.h"

bool screen_clears()
{
    return is_console(1, CONSOLE_OUT);
}

// As DOS's CLS clears it: the window of the current mode blanked in the
// colours at the cursor, and the cursor home, so that the mode, its rows (43
// or 50 of them) and the colours the user set all stay.
const char *clear_screen()
{
    Regs mode{0x0F00, 0, 0, 0, 0, 0};  // AL the mode, AH its columns, BH the page shown
    bios_video(mode);
    const unsigned short page = mode.bx & 0xFF00;
    Regs cell{0x0800, page, 0, 0, 0, 0};  // the character at the cursor: AH its colours
    bios_video(cell);
    // A graphics mode's cells have no colours of their own: its background.
    const unsigned number = mode.ax & 0x7F;
    const unsigned short colours = number <= 3 || number == 7 ? cell.ax & 0xFF00 : 0;
    // The rows less one, which the BIOS keeps at 40:84h from the EGA on
    // (an older one, 0 there, has 25).
    unsigned last_row = far_byte(0x40, 0x84);
    if (last_row == 0)
        last_row = 24;
    const auto corner = static_cast<unsigned short>(last_row << 8 | ((mode.ax >> 8) - 1));
    Regs blank{0x0600, colours, 0, corner, 0, 0};  // all of it: from row 0, column 0 to the corner
    bios_video(blank);
    Regs home{0x0200, page, 0, 0, 0, 0};
    bios_video(home);
    return nullptr;
}
