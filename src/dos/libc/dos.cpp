// The DOS and BIOS calls, for the DOS build's library and console.
#include "dos.h"

bool dos_call(Regs &r)
{
    bool failed;
    asm volatile("int $0x21"
                 : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si), "+D"(r.di),
                   "=@ccc"(failed)
                 :
                 : "memory");
    return failed;
}

void bios_video(Regs &r)
{
    // Some BIOSes lose BP in the scroll calls.
    asm volatile("push %%bp\n\tint $0x10\n\tpop %%bp"
                 : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si), "+D"(r.di)
                 :
                 : "memory");
}

unsigned char far_byte(unsigned short segment, unsigned short offset)
{
    unsigned char c;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%%bx), %0" : "=q"(c) : "r"(segment), "b"(offset));
    return c;
}

unsigned short device_info(unsigned short handle)
{
    Regs r{0x4400, handle, 0, 0, 0, 0};
    return dos_call(r) ? 0 : r.dx;
}

bool is_console(unsigned short handle, unsigned short bit)
{
    unsigned short info = device_info(handle);
    return (info & DEVICE) && (info & bit);
}

unsigned short dos_write(unsigned short handle, const char *data, __SIZE_TYPE__ n)
{
    while (n > 0) {
        unsigned short part = count16(n);
        Regs r{0x4000, handle, part, near(data), 0, 0};
        if (dos_call(r))
            return r.ax;
        if (r.ax != part)
            return 39;  // insufficient disk space: DOS writes what fits and says no more
        data += part;
        n -= part;
    }
    return 0;
}
