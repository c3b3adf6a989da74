# VIDEO: the screen as a user may have set it, and what it holds after a
# program has run on it (80 columns of colour text mode, page 0).
#   VIDEO S   loads the 8x8 font, which makes 50 rows of the VGA's 25,
#             clears them in yellow on blue (1Eh) and homes the cursor.
#   VIDEO     ends with the colours that every cell of the screen has, 0
#             when they differ, over the rows the BIOS's data says.
# The BIOS's data (segment 40h) keeps the rows less one at 84h.
    .code16
    .set COLUMNS, 80
    .set COLOURS, 0x1e
    .text
    .globl start
start:
    cld
    cmpb $0, 0x80               # the command tail's length: none, a check
    je check
    mov $0x1112, %ax            # the 8x8 font, and the rows it makes
    xor %bl, %bl
    int $0x10
    call rows
    mov %al, %dh                # the last row
    dec %dh
    mov $COLUMNS - 1, %dl
    xor %cx, %cx
    mov $COLOURS, %bh
    mov $0x0600, %ax            # blank the window, CX to DX
    int $0x10
    mov $0x02, %ah              # the cursor home, on page 0
    xor %bh, %bh
    xor %dx, %dx
    int $0x10
    mov $0x4c00, %ax
    int $0x21

check:
    call rows
    mov $COLUMNS, %cl
    mul %cl                     # AX: the cells
    mov %ax, %cx
    mov $0xb800, %ax            # the text mode's screen memory: character, colour
    mov %ax, %es
    mov %es:1, %al
    mov $1, %di
1:  cmp %es:(%di), %al
    jne differ
    add $2, %di
    loop 1b
    mov $0x4c, %ah
    int $0x21
differ:
    mov $0x4c00, %ax
    int $0x21

# The screen's rows into AX.
rows:
    push %ds
    mov $0x40, %ax
    mov %ax, %ds
    xor %ah, %ah
    mov 0x84, %al
    inc %ax
    pop %ds
    ret
