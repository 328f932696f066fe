; Two distinct nametables, at $2000 and $2C00 (so both mirrorings keep both), shown
; with the scroll SCROLL_X, SCROLL_Y and the nametable NAMETABLE. MIRROR is the
; header's mirroring bit.
.include "common.inc"

INES_HEADER 2, 1, MIRROR

.segment "CODE"
reset:
    START
    jsr loadPalette

    ; $2000: digit (row + column) mod 16 in value 1, a framed tile on row 0 and
    ; column 0; every 32x32 group shows palettes 0-3 in its four quadrants.
    SET_ADDRESS $2000
    lda #0
    sta row
rowA:
    lda #0
    sta column
columnA:
    lda row
    beq frameA
    lda column
    beq frameA
    clc
    adc row
    and #$0F
    ora #$10
    bne putA
frameA:
    lda #$04
putA:
    sta PPUDATA
    inc column
    lda column
    cmp #32
    bne columnA
    inc row
    lda row
    cmp #30
    bne rowA
    lda #%11100100
    ldx #64
:   sta PPUDATA
    dex
    bne :-

    ; $2C00: digit (column - row) mod 16 in value 3 on value 2, solid value 1 on
    ; row 0 and column 0, quadrant palettes in the other order, and one transparent
    ; tile on row 5, column 20.
    SET_ADDRESS $2C00
    lda #0
    sta row
rowB:
    lda #0
    sta column
columnB:
    lda row
    beq edgeB
    lda column
    beq edgeB
    sec
    sbc row
    and #$0F
    ora #$20
    bne putB
edgeB:
    lda #$01
putB:
    sta PPUDATA
    inc column
    lda column
    cmp #32
    bne columnB
    inc row
    lda row
    cmp #30
    bne rowB
    lda #%00011011
    ldx #64
:   sta PPUDATA
    dex
    bne :-
    SET_ADDRESS $2C00 + 5 * 32 + 20
    lda #0
    sta PPUDATA

    WAIT_VBLANK
    ldx #NAMETABLE
    jsr enableRendering
    lda #SCROLL_X
    sta PPUSCROLL
    lda #SCROLL_Y
    sta PPUSCROLL
forever:
    jmp forever

nmi:
    rti

.segment "RODATA"
palette:
    .byte $0F, $30, $16, $27,  $24, $21, $11, $01,  $24, $2A, $1A, $0A,  $24, $28, $18, $08
    .byte $4D, $35, $25, $15,  $24, $3C, $2C, $1C,  $24, $37, $27, $17,  $24, $33, $23, $13

.segment "VECTORS"
    .word nmi, reset, reset

.include "tiles.inc"
