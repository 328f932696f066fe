; Sprites over a block of opaque background: flips, both priorities, overlaps, the
; right edge, the top line and the bottom line. TALL=1 uses 8x16 sprites.
.include "common.inc"

INES_HEADER 2, 1, $00

.if TALL
    CONTROL = $20
    ARROW = $40         ; table $0000: $40 over $41
    FLAG = $43          ; table $1000: $42 over $43
.else
    CONTROL = $00
    ARROW = $40
    FLAG = $1A          ; the digit A
.endif
SOLID = $03
BEHIND = $20

.segment "CODE"
reset:
    START
    jsr loadPalette

    ; Nametable $2000: transparent except rows 10-19, columns 0-15 (solid value 2)
    ; and one row of digits on row 2.
    SET_ADDRESS $2000
    lda #0
    jsr clearNametable
    lda #10
    sta row
block:
    lda row             ; address $2000 + row x 32
    lsr
    lsr
    lsr
    ora #$20
    sta PPUADDR
    lda row
    asl
    asl
    asl
    asl
    asl
    sta PPUADDR
    ldx #16
    lda #$02
:   sta PPUDATA
    dex
    bne :-
    inc row
    lda row
    cmp #20
    bne block
    SET_ADDRESS $2000 + 2 * 32
    ldx #0
:   txa
    ora #$10
    sta PPUDATA
    inx
    cpx #16
    bne :-

    ldx #0
:   lda sprites, x
    sta oamPage, x
    inx
    cpx #spritesEnd - sprites
    bne :-
    WAIT_VBLANK
    lda #>oamPage
    sta OAMDMA
    ldx #CONTROL
    jsr enableRendering
forever:
    jmp forever

nmi:
    rti

.segment "RODATA"
palette:
    .byte $0F, $30, $16, $27,  $24, $21, $11, $01,  $24, $2A, $1A, $0A,  $24, $28, $18, $08
    .byte $0F, $35, $25, $15,  $24, $3C, $2C, $1C,  $24, $37, $27, $17,  $24, $33, $23, $13

; Y (top line - 1), tile, attributes, X
sprites:
    .byte 40,  ARROW, $00, 40           ; 0: plain, palette 0
    .byte 40,  ARROW, $41, 60           ; 1: horizontal flip, palette 1
    .byte 40,  ARROW, $82, 80           ; 2: vertical flip, palette 2
    .byte 40,  ARROW, $C3, 100          ; 3: both flips, palette 3
    .byte 40,  FLAG,  $00, 120          ; 4: the second tile
    .byte 99,  ARROW, BEHIND | 1, 124   ; 5: behind, half over the block
    .byte 99,  ARROW, $02, 100          ; 6: in front, over the block
    .byte 180, ARROW, $00, 40           ; 7: over sprite 8
    .byte 180, SOLID, $03, 44           ; 8
    .byte 180, ARROW, BEHIND | 2, 84    ; 9: behind, under the front sprite 10
    .byte 180, SOLID, $01, 80           ; 10
    .byte 200, ARROW, $00, 250          ; 11: cut at the right edge
    .byte 255, ARROW, $01, 150          ; 12: top line 0
    .byte 235, FLAG,  $82, 30           ; 13: from line 236 down, cut at the bottom
    .byte 59,  ARROW, BEHIND | 3, 4     ; 14: behind, over the backdrop only
spritesEnd:

.segment "VECTORS"
    .word nmi, reset, reset

.include "tiles.inc"
