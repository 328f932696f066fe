; Enables the vertical-blank interrupt and then runs a long straight line of one
; instruction kind: NOPs, or $2002 reads with POLL_STATUS. The interrupt handler
; counts itself in $20 and keeps the status register it reads in $22.
.include "nes.inc"

INES_HEADER 2, 1, $00

.segment "CODE"
reset:
    sei
    ldx #$FF
    txs
    lda #0
    sta $20
    lda #$80
    sta PPUCTRL
main:
.ifdef POLL_STATUS
    .repeat 3000
    bit PPUSTATUS
    .endrepeat
.else
    .repeat 3000
    nop
    .endrepeat
.endif
    jmp main

nmi:
    inc $20
    lda PPUSTATUS
    sta $22
    rti

.segment "VECTORS"
    .word nmi, reset, reset
