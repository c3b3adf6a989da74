// Prints the code of each key that the console delivers, one a line, until q
// or the end of input: the tests' window on the console's key reading.
#include <cstdio>

#include "console.h"

const char program_name[] = "keyprobe";

int main()
{
    for (;;) {
        int key = console_key();
        std::printf("%d\n", key);
        if (key == 'q' || key == KEY_END)
            console_exit(0);
    }
}
