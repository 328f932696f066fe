; Reads a picture-unit address with nothing behind it for ever: every read prints the
; unhandled-read message, thousands of times a frame.
.include "nes.inc"

INES_HEADER 2, 1, $00

.segment "CODE"
reset:
    sei
    ldx #$FF
    txs
loop:
    lda $2000
    jmp loop

.segment "VECTORS"
    .word reset, reset, reset
