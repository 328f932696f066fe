; Runs into an opcode this processor does not have.
.include "nes.inc"

INES_HEADER 2, 1, $00

.segment "CODE"
reset:
    sei
    ldx #$FF
    txs
    nop
    .byte $04, $00
    jmp reset

.segment "VECTORS"
    .word reset, reset, reset
