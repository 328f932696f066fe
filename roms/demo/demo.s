; The bundled demo cartridge.
.include "nes.inc"

INES_HEADER 2, 1, $01

.segment "CODE"
reset:
    sei
    cld
    ldx #$FF
    txs
loop:
    jmp loop

nmi:
    rti

.segment "VECTORS"
    .word nmi, reset, reset

.segment "CHARS"
    .res 8192, $00
