; Mapper 2 for real: the fixed bank selects bank 2 to copy a picture of stripes from
; its data into the nametable, then selects bank 1 and calls the code that lives
; there, which sets the palette from a table in its own bank.
.include "nes.inc"

INES_HEADER 4, 1, $20           ; mapper 2, horizontal mirroring

BANK_SELECT = $8000

.segment "BANK1"
setPalette:                     ; runs from $8000 with bank 1 selected
    lda #$3F
    sta PPUADDR
    lda #$00
    sta PPUADDR
    ldx #0
@copy:
    lda palette,x
    sta PPUDATA
    inx
    cpx #4
    bne @copy
    rts
palette:
    .byte $0F, $16, $2A, $12    ; black, red, green, blue

.segment "BANK2"
stripes:                        ; 30 rows of 32 tiles: colour bands 1, 2, 3
.repeat 30, row
    .repeat 32, column
        .byte ((row / 2 + column / 4) .mod 3) + 1
    .endrepeat
.endrepeat
    .res 64, $00                ; attributes: palette 0 everywhere

.segment "CODE"
reset:
    sei
    ldx #$FF
    txs
    lda #2
    sta BANK_SELECT
    lda PPUSTATUS
    lda #$20
    sta PPUADDR
    lda #$00
    sta PPUADDR
    lda #<stripes               ; copy 960 bytes through a zero-page pointer
    sta $00
    lda #>stripes
    sta $01
    ldx #4                      ; four pages, the last one partly
    ldy #0
@copy:
    lda ($00),y
    sta PPUDATA
    iny
    bne @copy
    inc $01
    dex
    bne @copy
    lda #1
    sta BANK_SELECT
    jsr setPalette
    lda #$00
    sta PPUSCROLL
    sta PPUSCROLL
    lda #%00001010
    sta PPUMASK
    lda #$00
    sta PPUCTRL
forever:
    jmp forever

.segment "VECTORS"
    .word reset, reset, reset

.segment "CHARS"
    .res 16, $00                                    ; tile 0: blank
    .byte $FF, $FF, $FF, $FF, $FF, $FF, $FF, $FF    ; tile 1: colour 1
    .byte $00, $00, $00, $00, $00, $00, $00, $00
    .byte $00, $00, $00, $00, $00, $00, $00, $00    ; tile 2: colour 2
    .byte $FF, $FF, $FF, $FF, $FF, $FF, $FF, $FF
    .res 16, $FF                                    ; tile 3: colour 3
    .res 8192 - 64, $00
