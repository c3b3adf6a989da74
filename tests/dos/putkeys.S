# PUTKEYS: types keys ahead at the console, placing them in the BIOS keyboard
# buffer (INT 16h function 05h) so that the next program reads them as typed.
# Arguments: one key each, four hex digits, scan code then character:
# "316E" is n, "4800" Up, "2E03" Control-C.
# The BIOS's own buffer holds 15 keys, too few for a dialogue typed ahead:
# the first run moves it to 0040:0100-01FF (physical 500h-5FFh, low memory
# that DOSBox leaves unused), 127 keys; later runs add to the keys there.
# Exit status: 0 when all are placed, 1 when the buffer is full, 2 for an
# argument that is not four hex digits.
#include "tail.inc"
    .code16
    # The BIOS data area (segment 40h) holds the buffer's bounds and its head
    # and tail, as offsets in that segment; the buffer must lie in it too.
    .set HEAD_AT, 0x1a
    .set TAIL_AT, 0x1c
    .set BUFFER_START_AT, 0x80
    .set BUFFER_END_AT, 0x82
    .set BUFFER_START, 0x100
    .set BUFFER_END, 0x200
    .text
    .globl start
start:
    cld
    push %ds                    # the BIOS data area
    mov $0x40, %ax
    mov %ax, %ds
    cmpw $BUFFER_START, BUFFER_START_AT
    je buffer_set
    cli
    movw $BUFFER_START, BUFFER_START_AT
    movw $BUFFER_END, BUFFER_END_AT
    movw $BUFFER_START, HEAD_AT
    movw $BUFFER_START, TAIL_AT
    sti
buffer_set:
    pop %ds
    mov $0x81, %si              # the command tail, ended by CR
next_key:
    skip_blanks
    cmp $'\r', %al
    je done
    dec %si
    hex4 bad_argument
    mov (%si), %al              # the argument must end here
    cmp $' ', %al
    je place
    cmp $'\t', %al
    je place
    cmp $'\r', %al
    jne bad_argument
place:
    mov $0x05, %ah              # CH = scan code, CL = character
    int $0x16
    test %al, %al
    jz next_key
    mov $0x4c01, %ax            # the buffer is full
    int $0x21
bad_argument:
    mov $0x4c02, %ax
    int $0x21
done:
    mov $0x4c00, %ax
    int $0x21
