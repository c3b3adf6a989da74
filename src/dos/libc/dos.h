// DOS and BIOS calls: the bottom of the DOS build's own C library and of its
// platform, which both call them.
#pragma once

// The registers of a call: set what the function takes, read what it gives.
struct Regs {
    unsigned short ax, bx, cx, dx, si, di;
};

// INT 21h with `r`; true when DOS reports an error (carry set), whose code is
// then in r.ax.
bool dos_call(Regs &r);

// INT 10h with `r`.
void bios_video(Regs &r);

// The byte at `segment`:`offset`, outside the program's segment: the
// environment's, the BIOS's data at segment 40h.
unsigned char far_byte(unsigned short segment, unsigned short offset);

#ifdef DOS_FAKE
// Built for the host over a DOS of a test's own (tests/dos_console_test.cpp),
// where an object's address is wider than 16 bits: that DOS numbers the
// objects handed to it, and finds them again by their numbers.
unsigned short near(const void *p);
#else
// The 16-bit offset of an object in the program's one segment, which holds
// code, data and stack alike (DS = ES = SS).
template <typename T> unsigned short near(T *p)
{
    return static_cast<unsigned short>(reinterpret_cast<__UINTPTR_TYPE__>(p));
}
#endif

// A byte count as DOS takes it, 16 bits: at most 65535.
inline unsigned short count16(__SIZE_TYPE__ n)
{
    return static_cast<unsigned short>(n < 0xFFFF ? n : 0xFFFF);
}

// IOCTL 4400h: the device information word of `handle`, or 0 on an error.
unsigned short device_info(unsigned short handle);

// Bits of that word: a device, not a file; standard input or output of the console.
constexpr unsigned short DEVICE = 0x80, CONSOLE_IN = 0x01, CONSOLE_OUT = 0x02;

// Whether `handle` is the console's device that `bit` names (CONSOLE_IN or CONSOLE_OUT).
bool is_console(unsigned short handle, unsigned short bit);

// Function 40h until all `n` bytes are written, in the 16-bit counts DOS
// takes; 0, or DOS's error code (39, the disk is full, for a short count).
unsigned short dos_write(unsigned short handle, const char *data, __SIZE_TYPE__ n);
