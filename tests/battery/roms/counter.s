; Battery RAM kept across runs: each frame's NMI adds one to a 16-bit count at
; $6000-$6001 and stores its complement at $6002-$6003, so a file that was loaded
; shows as a count that carries on, and a torn one as a pair that does not match.
; The RAM is not cleared at power-on.
.include "nes.inc"

INES_HEADER 2, 1, $02           ; mapper 0, battery, horizontal mirroring

count    = $6000
inverse  = $6002

.segment "CODE"
reset:
    sei
    cld
    ldx #$FF
    txs
    bit PPUSTATUS
wait1:
    bit PPUSTATUS
    bpl wait1
wait2:
    bit PPUSTATUS
    bpl wait2
    lda #$80                    ; NMI at each vertical blank
    sta PPUCTRL
idle:
    jmp idle

nmi:
    pha
    inc count
    bne noCarry
    inc count + 1
noCarry:
    lda count
    eor #$FF
    sta inverse
    lda count + 1
    eor #$FF
    sta inverse + 1
    pla
irq:
    rti

.segment "VECTORS"
    .word nmi, reset, irq
