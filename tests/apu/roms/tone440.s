; Pulse 1 sounding 440 Hz for ever: duty 2, constant volume 15, timer 253, length
; counter halted.
.include "nes.inc"

SQ1_VOL   = $4000
SQ1_SWEEP = $4001
SQ1_LO    = $4002
SQ1_HI    = $4003

TIMER = 253             ; 1789772 / (253 + 1) / 16 = 440 Hz

INES_HEADER 2, 1, $01

.segment "CODE"
reset:
    sei
    cld
    ldx #$FF
    txs
    lda #$01            ; pulse 1 on
    sta APUSTATUS
    lda #$BF            ; duty 2, length counter halted, constant volume 15
    sta SQ1_VOL
    lda #$00            ; sweep off
    sta SQ1_SWEEP
    lda #<TIMER
    sta SQ1_LO
    lda #>TIMER         ; timer bits 10-8, length index 0
    sta SQ1_HI
forever:
    jmp forever

nmi:
irq:
    rti

.segment "VECTORS"
    .word nmi, reset, irq

.segment "CHARS"
    .res 8192, $00
