/* The floor of starting a process: print one line and end. */
#include <stdio.h>

int main(void)
{
    puts("Saturday");
    return 0;
}
