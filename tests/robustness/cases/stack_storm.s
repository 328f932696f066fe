; Overflows the stack without end: a subroutine call to itself, and an interrupt
; handler that pushes the accumulator and the status forever without returning, so
; the stack pointer wraps around page 1 again and again.
.include "hostile.inc"

.segment "CODE"
reset:
    lda #$80
    sta $2000           ; interrupt at vertical blank
recurse:
    jsr recurse
    .res 8, $EA         ; never reached
nmi:
    pha
    php
    jmp nmi

.segment "VECTORS"
    .word nmi, reset, reset     ; NMI, reset, IRQ
