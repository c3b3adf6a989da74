// Prints the code of each key that the console delivers, one a line, until q
// (as a key of its own) or the end of input: the tests' window on the console's key reading.
#include "console.h"

const char program_name[] = "keyprobe";

int main()
{
    bool second = false;  // the key is the second code of one that gave 0 (Alt-F10 is 0, 113)
    for (;;) {
        int key = console_key();
        console_printf("%d\n", key);
        if ((key == 'q' && !second) || key == KEY_END)
            console_exit(0);
        second = !second && key == 0;
    }
}
