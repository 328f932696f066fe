; Runs code out of the picture unit's registers: with the vertical-blank interrupt
; on, it jumps to $2002 (the status register), and the interrupt vectors point at
; the controller port ($4016) and the audio registers ($4000).
.include "hostile.inc"

.segment "CODE"
reset:
    lda #$80
    sta $2000           ; interrupt at vertical blank
    jmp $2002

.segment "VECTORS"
    .word $4016, reset, $4000   ; NMI, reset, IRQ
