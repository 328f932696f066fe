; Every audio channel on, and a looping sample at the fastest rate that starts at
; $FFC0 and runs 4081 bytes, so the sample reader wraps from $FFFF to $8000; then
; sprite DMA, over and over, from pages that are not memory: the picture unit's
; registers ($2000), the audio and controller registers ($4000) and the mirrors of
; the picture registers ($3F00).
.include "hostile.inc"

.segment "CODE"
reset:
    lda #$1F
    sta $4015           ; all five channels
    lda #$FF
    sta $4012           ; sample address $C000 + $FF * 64
    sta $4013           ; sample length $FF * 16 + 1
    lda #$4F
    sta $4010           ; loop, no interrupt, rate 15
dma:
    lda #$20
    sta $4014
    lda #$40
    sta $4014
    lda #$3F
    sta $4014
    jmp dma

.segment "VECTORS"
    .word reset, reset, reset   ; NMI, reset, IRQ
