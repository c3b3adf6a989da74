// The screen on a POSIX system: a terminal, cleared by the escape sequence
// that every terminal which can move its cursor takes.
#include "../platform.h"

#include <cstdlib>
#include <cstring>

#include <termios.h>
#include <unistd.h>

// A terminal that says it cannot move the cursor (TERM unset, empty or
// "dumb") is left as it is.
bool screen_clears()
{
    termios t;
    const char *term = std::getenv("TERM");
    return tcgetattr(STDOUT_FILENO, &t) == 0 && term && *term && std::strcmp(term, "dumb") != 0;
}

const char *clear_screen()
{
    return "\033[H\033[2J";  // cursor home, erase the screen
}
