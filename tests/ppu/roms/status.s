; Sprite 0 at HIT_X on lines 98-105 over background that is opaque only in columns
; 0-15, 128-135 and 248-255; COUNT more sprites on lines 232-239; the mask MASK.
; At every vertical blank the interrupt handler keeps $2002 in `status` and shows
; it: the backdrop turns green after a sprite 0 hit (red otherwise), palette entry 1
; (the opaque background) white after a sprite overflow (grey otherwise).
.include "common.inc"

INES_HEADER 2, 1, $00

status = $10
CONTROL = $80

.segment "CODE"
reset:
    START
    lda #0
    sta status
    jsr loadPalette

    SET_ADDRESS $2000
    lda #0
    jsr clearNametable
    SET_ADDRESS $2000 + 12 * 32
    ldx #$01
    stx PPUDATA
    stx PPUDATA
    SET_ADDRESS $2000 + 12 * 32 + 16
    stx PPUDATA
    SET_ADDRESS $2000 + 12 * 32 + 31
    stx PPUDATA

    ; Sprite 0: solid value 3.
    lda #97
    sta oamPage
    lda #$03
    sta oamPage + 1
    lda #0
    sta oamPage + 2
    lda #HIT_X
    sta oamPage + 3
    ; Sprites 1 to COUNT: framed tiles 20 pixels apart, palettes 0-3.
.if COUNT > 0
    ldx #4
    ldy #0
:   lda #231
    sta oamPage, x
    lda #$04
    sta oamPage + 1, x
    tya
    and #3
    sta oamPage + 2, x
    tya
    asl
    asl
    sta counter         ; 4 x index
    asl
    asl
    clc
    adc counter         ; 20 x index
    adc #4
    sta oamPage + 3, x
    inx
    inx
    inx
    inx
    iny
    cpy #COUNT
    bne :-
.endif

    WAIT_VBLANK
    lda #>oamPage
    sta OAMDMA
    ; The nametable bits of PPUCTRL count only while the left column is shown.
    lda #CONTROL
    sta PPUCTRL
    lda #MASK
    sta PPUMASK
    bit PPUSTATUS
    lda #0
    sta PPUSCROLL
    sta PPUSCROLL
forever:
    jmp forever

nmi:
    pha
    lda PPUSTATUS
    sta status
    SET_ADDRESS $3F00
    lda status
    and #$40
    beq :+
    lda #$2A            ; hit: green
    bne :++
:   lda #$16            ; no hit: red
:   sta PPUDATA
    lda status
    and #$20
    beq :+
    lda #$30            ; overflow: white
    bne :++
:   lda #$00            ; none: grey
:   sta PPUDATA
    lda #CONTROL
    sta PPUCTRL
    lda #0
    sta PPUSCROLL
    sta PPUSCROLL
    pla
    rti

.segment "RODATA"
palette:
    .byte $0F, $00, $16, $27,  $24, $21, $11, $01,  $24, $2A, $1A, $0A,  $24, $28, $18, $08
    .byte $0F, $35, $25, $15,  $24, $3C, $2C, $1C,  $24, $37, $27, $17,  $24, $33, $23, $13

.segment "VECTORS"
    .word nmi, reset, reset

.include "tiles.inc"
