# SCREEN: writes the text on the screen (80 columns of colour text mode,
# page 0, as many rows as the BIOS's data at 40:84h says, 25 to 50) into the
# file named by its argument, a line for each row, its trailing blanks
# dropped, each line ended by CR LF.
# Exit status: 0, or 1 when the file cannot be created or written.
#include "tail.inc"
    .code16
    .set COLUMNS, 80
    .set MOST_ROWS, 50
    .text
    .globl start
start:
    cld
    mov $0x81, %si              # the command tail, ended by CR
    skip_blanks
    lea -1(%si), %dx            # the file's name
find_end:
    cmp $' ', %al
    jbe name_end                # CR, or a blank after the name
    lodsb
    jmp find_end
name_end:
    movb $0, -1(%si)

    push %ds
    mov $0x40, %ax              # the BIOS's data: the rows less one
    mov %ax, %ds
    xor %bh, %bh
    mov 0x84, %bl
    pop %ds
    inc %bx
    cmp $1, %bx                 # none said (a BIOS before the EGA's): 25
    jne 1f
    mov $25, %bx
1:  cmp $MOST_ROWS, %bx
    jbe 2f
    mov $MOST_ROWS, %bx
2:  mov $text, %di
    push %ds
    mov $0xb800, %ax            # the text mode's screen memory: character, colour
    mov %ax, %ds
    xor %si, %si
row:
    mov $COLUMNS, %cx
    mov %di, %bp                # where the row's trailing blanks begin
column:
    lodsw
    stosb %al, %es:(%di)
    cmp $' ', %al
    je blank
    mov %di, %bp
blank:
    loop column
    mov %bp, %di
    mov $0x0a0d, %ax            # CR LF
    stosw
    dec %bx
    jnz row
    pop %ds

    mov $0x3c00, %ax            # create the file (DX: its name)
    xor %cx, %cx
    int $0x21
    jc failed
    mov %ax, %bx
    mov $0x40, %ah              # write
    mov %di, %cx
    sub $text, %cx
    mov $text, %dx
    int $0x21
    jc failed
    cmp %ax, %cx
    jne failed
    mov $0x3e, %ah              # close
    int $0x21
    jc failed
    mov $0x4c00, %ax
    int $0x21
failed:
    mov $0x4c01, %ax
    int $0x21

    .bss
text:
    .space MOST_ROWS * (COLUMNS + 2)
