/* A DOS .COM program: one flat image, loaded at offset 0x100 of its segment. */
OUTPUT_FORMAT(binary)
ENTRY(start)
SECTIONS
{
    . = 0x100;
    .text : { *(.text*) *(.rodata*) *(.data*) *(.bss*) }
    /DISCARD/ : { *(.note*) *(.comment*) *(.eh_frame*) }
}
