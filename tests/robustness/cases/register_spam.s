; Register spam for a banked board: pseudo-random values to pseudo-random addresses
; in $6000-$FFFF for ever (every bank number lies past the one 16 KB bank of the
; image, every register and mode is hit), with the picture switched on and off, the
; video address's bit 12 toggled through $2006, reads of character memory and the
; cartridge RAM, and the IRQ served and acknowledged at random. The NES 2.0 header
; gives odd RAM sizes. Assembled with MAPPER, CHR8K (character ROM banks, 0 for
; RAM), PRGRAM and CHRRAM (header bytes 10 and 11) and SUB (the submapper).
.segment "HEADER"
    .byte "NES", $1A, 1, CHR8K, (MAPPER & $0F) << 4, (MAPPER & $F0) | $08
    .byte SUB << 4, 0, PRGRAM, CHRRAM
    .res 4, 0

seed    = $00                   ; 2 bytes
target  = $02                   ; 2 bytes
value   = $04
counter = $05

; The code sits in the bank's last 8 KB: every board shows it at $E000-$FFFF
; whatever bank it picks, since every bank is this one.
.segment "CODE"
reset:
    sei
    ldx #$FF
    txs
    lda #$A5
    sta seed
    sta seed + 1
    lda #$80
    sta $2000
    cli
spam:
    jsr random
    sta value
    jsr random
    cmp #$60
    bcs :+
    adc #$A0                    ; $00-$5F to $A0-$FF
:   sta target + 1
    jsr random
    sta target
    ldy #0
    lda value
    sta (target),y
    lda (target),y              ; cartridge RAM or program memory
    inc counter
    lda counter
    and #$0F
    bne spam
    lda value                   ; now and then: the picture, the video address, a read
    sta $2001
    and #$10
    sta $2006
    sta $2006
    lda $2007
    lda $2007
    jmp spam

; A 16-bit Galois shift register; A = its low byte.
random:
    lsr seed + 1
    ror seed
    bcc :+
    lda seed + 1
    eor #$B4
    sta seed + 1
:   lda seed
    rts

nmi:
    rti

irq:
    pha
    jsr random
    bmi :+
    sta $E000                   ; acknowledged (on MMC3), or spam elsewhere
:   pla
    rti

.segment "VECTORS"
    .word nmi, reset, irq

.segment "CHARS"
    .res CHR8K * $2000, $C3
