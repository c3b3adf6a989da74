/* A flat image: DOS loads it at offset 100h of one segment, after the program
   segment prefix, and starts it at its first byte. Code, data and stack share
   the segment. */
OUTPUT_FORMAT(binary)
EXTERN(_start)
ENTRY(_start)
SECTIONS
{
    . = 0x100;
    .text : { KEEP(*(.start)) *(.text .text.*) }
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) }
    /* The start-up runs no constructors: a global with a dynamic initialiser
       would be used uninitialised. Its entry lands here, and the link fails. */
    .init_array : { KEEP(*(.init_array .init_array.* .ctors .ctors.*)) }
    ASSERT(SIZEOF(.init_array) == 0, "a global has a dynamic initialiser, which the start-up never runs")
    __image_end = .;
    psp = 0;
    .bss (NOLOAD) : { __bss_start = .; *(.bss .bss.* COMMON) __bss_end = .; }
    /* The stack below 64 KiB: the copy's 8 KiB block and the calls around it. */
    __stack_floor = __bss_end + 0x3000;
    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) }
    ASSERT(__image_end - 0x100 <= 26624, "the program is more than 26 KiB")
    ASSERT(__stack_floor <= 0xFFFE, "the program and its stack do not fit in 64 KiB")
}
