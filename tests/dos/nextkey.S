# NEXTKEY: reads one key at the console (INT 21h function 07h: no echo, no
# Enter) and ends with its code as the exit status, so that a test can see
# what the program before it left unread.
    .code16
    .text
    .globl start
start:
    mov $0x07, %ah
    int $0x21
    mov $0x4c, %ah              # AL, the key, is the status
    int $0x21
