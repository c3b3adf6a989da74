// The program's start: DOS has loaded the flat image at offset 100h of one
// segment, behind the program segment prefix, with every segment register
// pointing at it, and SP at FFFEh whatever the size of the memory block it
// gave (DOSBox does so, as does a DOS that loads such an image into any
// block). Until the processor and the block are known to do, the code is
// plain 8086 code and writes nothing but its stack, inside the block.
#include "cpu_check.inc"
    .macro read_flags reg
    pushfw
    popw \reg
    .endm
    .macro write_flags reg
    pushw \reg
    popfw
    .endm

    .code16
    .section .start, "ax"
    .globl _start
    .weak _Z4mainiPPc, _Z4mainv
_start:
    movw %cs, %ax
    movw %ax, %ds
    movw %ax, %es
    movw 2, %bx             // the PSP's word 2: the segment just past the block
    subw %ax, %bx           // the block's size in paragraphs, from the PSP on
    movw $0xfffe, %dx
    cmpw $0x1000, %bx       // 64 KiB or more: the whole segment
    jae 1f
    movb $4, %cl
    shlw %cl, %bx
    leaw -2(%bx), %dx       // the block's last word
1:  movw %ax, %ss           // the two together: no interrupt between them
    movw %dx, %sp
    cld

    cpu_check no_386

    cmpw $__stack_floor, %sp  // the block ends below the stack's floor
    jb no_memory
    jmp start_386

no_386:
    movw $cpu_text, %dx
    jmp fail
no_memory:
    movw $memory_text, %dx
fail:
    movb $0x09, %ah
    int $0x21
    movw $0x4cff, %ax
    int $0x21
ignore_break:
    iretw
cpu_text:
    .ascii "This program needs an 80386 or later\r\n$"
memory_text:
    .ascii "Not enough memory\r\n$"

    .code16gcc
start_386:
    movzwl %sp, %esp        // 32-bit addressing through ESP needs its upper half zero
    movw $__bss_start, %di  // uninitialised data starts as zeros
    movw $__bss_end, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb
    movw $0x2523, %ax       // Control-C and Control-Break are keys, never the end
    movw $ignore_break, %dx
    int $0x21
    calll dos_start         // argc; argv in dos_argv
    pushl $dos_argv
    pushl %eax
    movl $_Z4mainiPPc, %ecx // freestanding C++ names main as any function: either form
    testl %ecx, %ecx
    jnz 1f
    movl $_Z4mainv, %ecx
1:  calll *%ecx
    pushl %eax
    calll exit
