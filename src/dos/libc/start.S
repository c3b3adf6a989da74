// The program's start: DOS has loaded the flat image at offset 100h of one
// segment, behind the program segment prefix, with every segment register
// pointing at it.
    .code16gcc
    .section .start, "ax"
    .globl _start
    .weak _Z4mainiPPc, _Z4mainv
_start:
    movw %cs, %ax
    movw %ax, %ds
    movw %ax, %es
    movw %ax, %ss
    movzwl %sp, %esp        // 32-bit addressing through ESP needs its upper half zero
    cld
    cmpw $__stack_floor, %sp  // DOS gave less than the segment: no room for the stack
    jb no_memory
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
no_memory:
    movb $0x09, %ah
    movw $memory_text, %dx
    int $0x21
    movw $0x4cff, %ax
    int $0x21
ignore_break:
    iret
memory_text:
    .ascii "Not enough memory\r\n$"
