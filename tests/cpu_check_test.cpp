// The DOS start-up's processor check (src/dos/libc/cpu_check.inc), run on the
// host over the FLAGS each processor gives, since no emulator here is an 8086
// or an 80286: only a 386 or later passes, and finds its flags as they were.
#include <gtest/gtest.h>

extern "C" {
int cpu_check_passes();
extern unsigned short cpu_flags, cpu_keep, cpu_set;
}

namespace {

// A processor's FLAGS in real mode: what a write keeps and what it always sets.
struct Processor {
    const char *name;
    unsigned short keep, set;
    bool passes;
};

// Bit 1 is always set; bits 12-15 are IOPL (12-13), NT (14) and a reserved bit.
const Processor PROCESSORS[] = {
    {"8086 or 80186: bits 12-15 always set", 0x0fff, 0xf002, false},
    {"80286 in real mode: bits 12-15 always clear", 0x0fff, 0x0002, false},
    {"386 or later: bit 15 clear, IOPL and NT as written", 0x7fff, 0x0002, true},
    {"386 in virtual-8086 mode under IOPL 3: IOPL stays, NT as written", 0x4fff, 0x3002, true},
};

TEST(DosStart, TheProcessorCheckPassesA386AndRefusesAnOlderOne)
{
    // The flags DOS may leave: interrupts on or off, a direction, results of
    // compares; on an 80286 or older they come with the bits it forces.
    for (const Processor &p : PROCESSORS) {
        for (unsigned short left : {0x0002, 0x0202, 0x0646, 0x08d7, 0x7202, 0xffff}) {
            const auto start = static_cast<unsigned short>((left & p.keep) | p.set);
            cpu_keep = p.keep;
            cpu_set = p.set;
            cpu_flags = start;
            EXPECT_EQ(cpu_check_passes() == 1, p.passes)
                << p.name << ", flags " << std::hex << start;
            if (p.passes) {
                EXPECT_EQ(cpu_flags, start) << p.name << ": the flags were not put back";
            }
        }
    }
}

}  // namespace
