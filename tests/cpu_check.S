// The DOS start-up's processor check, assembled for an x86-64 host over a
// processor of the test's own: FLAGS is `cpu_flags`, and each write to it
// keeps the bits `cpu_keep` lets through and sets those of `cpu_set`, as the
// processor being tried does.
    .macro read_flags reg
    movw cpu_flags(%rip), \reg
    .endm
    .macro write_flags reg
    movw \reg, cpu_flags(%rip)
    movw cpu_keep(%rip), %dx
    andw %dx, cpu_flags(%rip)
    movw cpu_set(%rip), %dx
    orw %dx, cpu_flags(%rip)
    .endm
#include "../src/dos/libc/cpu_check.inc"

// int cpu_check_passes(void): 1 when the check takes the processor for a 386
// or later, 0 when it refuses it.
    .text
    .globl cpu_check_passes
    .type cpu_check_passes, @function
cpu_check_passes:
    cpu_check 1f
    movl $1, %eax
    ret
1:  xorl %eax, %eax
    ret
    .size cpu_check_passes, . - cpu_check_passes

    .data
    .globl cpu_flags, cpu_keep, cpu_set
cpu_flags: .word 0
cpu_keep: .word 0
cpu_set: .word 0
    .section .note.GNU-stack, "", @progbits
