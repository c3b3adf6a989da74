# GAP: makes a gap of free memory just below memory it holds, to see whether
# the program run in the gap writes beyond it, or its stack into its data.
#   GAP hhhh [dddd]  leaves a free block of hhhh (hex) paragraphs, holds the
#             memory just past it, to the end of DOS's memory, filled with a
#             pattern, and stays resident. Ahead of the gap it leaves a free
#             2 KiB, in which DOS then puts the environment of the next
#             program, so that the program's own block is the gap itself,
#             whole. With dddd, the offset in that block where the program's
#             data ends, the gap is filled with the pattern too.
#   GAP       run in the gap after that program: checks the pattern, then
#             frees all that the first run held.
# Exit status: 0, or 1 when the pattern beyond the gap has changed, 4 when
# the paragraph just above the program's data has (its stack came down into
# it), 2 when no memory is held or DOS refuses a call, 3 for an argument
# that is not four hex digits.
# DOS (DOSBox at least) starts a program with a far return frame and a zero
# word at offset FFFAh-FFFFh of its segment, however small its block: for
# the checking run, that is in the held memory. Those 6 bytes are not
# checked; they are the same for every program started in the gap. The
# checking run itself is loaded at the gap's start, below the program's data.
#include "tail.inc"
    .code16
    .set HOLE, 0x80             # paragraphs: 2 KiB for the next environment
    .set HELD_AT, 0x5c          # in the holder's PSP: the small block it keeps,
    .set MARK_AT, 0x5e          #   MARK, to tell its memory from any other,
    .set DATA_AT, 0x60          #   and dddd, 0 when not given
    .set MARK, 0x5047
    .text
    .globl start
start:
    mov $stack_top, %sp         # inside the image, whatever the block's size
    cld
    mov $0x81, %si              # the command tail, ended by CR
    skip_blanks
    cmp $'\r', %al
    je check
    dec %si
    hex4 bad_argument
    mov %cx, gap
    skip_blanks
    cmp $'\r', %al
    je make_gap
    dec %si
    hex4 bad_argument
    mov %cx, data_end
    cmpb $'\r', (%si)
    jne bad_argument

    # Keep only the image; then the hole, a block that holds the gap and a
    # paragraph before it, and all that is left; then the hole is freed and
    # that block is cut to its paragraph, freeing the gap after it.
make_gap:
    mov $((image_end - start + 0x100 + 15) >> 4), %bx
    mov $0x4a, %ah              # ES: this program's block
    int $0x21
    jc refused
    mov $HOLE, %bx
    call allocate
    mov %ax, hole
    mov gap, %bx
    add $2, %bx                 # the paragraph kept and the gap's header
    call allocate
    mov %ax, HELD_AT
    mov $0xffff, %bx            # too much: DOS says how much there is
    mov $0x48, %ah
    int $0x21
    call allocate
    mov %ax, held
    mov hole, %es
    call free
    mov HELD_AT, %es
    mov $1, %bx
    mov $0x4a, %ah
    int $0x21
    jc refused
    movw $MARK, MARK_AT
    mov data_end, %ax
    mov %ax, DATA_AT
    call held_size
    call fill
    cmpw $0, data_end
    je 2f
    call gap_start
    mov gap, %ax
    mov %ax, size
    call fill
2:  mov $0x3100, %ax            # resident, with the image's paragraphs
    mov $((image_end - start + 0x100 + 15) >> 4), %dx
    int $0x21

check:
    mov 2, %ax                  # the segment past this block: the held block's header
    mov %ax, %es
    mov %es:1, %ax              # its owner, the first run
    test %ax, %ax
    jz refused                  # free memory
    mov %ax, owner
    mov %ax, %es
    cmpw $MARK, %es:MARK_AT
    jne refused
    mov %es:DATA_AT, %ax
    mov %ax, data_end
    mov 2, %ax
    inc %ax
    mov %ax, held
    call held_size
    mov %cs, %ax                # where this program's own start frame lies
    add $0x0fff, %ax
    mov %ax, frame
    xor %dx, %dx
    xor %bp, %bp                # bytes changed
    call compare

    test %bp, %bp
    jz 1f
    movb $1, status
1:  cmpw $0, data_end
    je release
    mov owner, %es
    mov %es:HELD_AT, %ax
    add $2, %ax
    mov %ax, base
    mov data_end, %dx           # the paragraph just above the data
    add $15, %dx
    shr $4, %dx
    mov %dx, %ax
    inc %ax
    mov %ax, size
    xor %bp, %bp
    call compare
    test %bp, %bp
    jz release
    movb $4, status

release:
    mov owner, %es              # all the first run held, its environment too
    mov %es:HELD_AT, %ax
    mov %es:0x2c, %cx
    mov %ax, %es
    call free
    mov %cx, %es
    call free
    mov held, %es
    call free
    mov owner, %es
    call free
    mov status, %al
    mov $0x4c, %ah
    int $0x21

# BX paragraphs into AX.
allocate:
    mov $0x48, %ah
    int $0x21
    jc refused
    ret

# Frees the block at ES.
free:
    mov $0x49, %ah
    int $0x21
    jc refused
    ret

# The held block as the one to fill or check: `base`, and `size` from its
# header.
held_size:
    mov held, %ax
    mov %ax, base
    dec %ax
    mov %ax, %es
    mov %es:3, %ax
    mov %ax, size
    ret

# The gap, the program's block, as the one to fill: `base` (its size is `gap`).
gap_start:
    mov HELD_AT, %ax
    add $2, %ax                 # past the paragraph kept and the gap's header
    mov %ax, base
    ret

# Fills paragraphs 0 to `size` less one from `base` with the pattern.
fill:
    xor %dx, %dx                # the paragraph
1:  call pattern
    xor %di, %di
2:  mov %ah, %al
    xor %bl, %al
    stosb
    inc %bl
    cmp $16, %bl
    jb 2b
    inc %dx
    cmp size, %dx
    jb 1b
    ret

# Adds to BP the bytes that differ from the pattern in paragraphs DX to
# `size` less one from `base`, but for the 6 of this program's start frame.
compare:
    call pattern
    xor %di, %di
1:  mov %es, %cx
    cmp frame, %cx
    jne 2f
    cmp $0xa, %di
    jae 3f
2:  mov %ah, %al
    xor %bl, %al
    cmp %es:(%di), %al
    je 3f
    inc %bp
3:  inc %di
    inc %bl
    cmp $16, %bl
    jb 1b
    inc %dx
    cmp size, %dx
    jb compare
    ret

# For paragraph DX from `base`: ES at it, AH the pattern's key, BL 0.
# Byte i of the paragraph is key xor i, the key being the low byte of
# (DX << 4) xor (DX >> 4) xor (DX >> 12): every byte of a block differs
# from its neighbours and from those 256 bytes away.
pattern:
    mov base, %ax
    add %dx, %ax
    mov %ax, %es
    mov %dx, %ax
    shl $4, %ax
    mov %dx, %bx
    shr $4, %bx
    xor %bl, %al
    mov %dh, %bl
    shr $4, %bl
    xor %bl, %al
    mov %al, %ah
    xor %bl, %bl
    ret

refused:
    mov $0x4c02, %ax
    int $0x21
bad_argument:
    mov $0x4c03, %ax
    int $0x21

gap: .word 0
data_end: .word 0
hole: .word 0
held: .word 0
base: .word 0
size: .word 0
owner: .word 0
frame: .word 0
status: .byte 0
    .balign 2
    .space 256
stack_top:
image_end:
