; A processor-heavy benchmark: the main program never waits; it spins through a busy
; loop of arithmetic, shifts, table reads and branches while the picture shows a full
; background, scrolled sideways, and 64 sprites in eight rows of eight (eight on every
; covered line) that the interrupt at vertical blank moves every frame.

.include "nes.inc"

INES_HEADER 2, 1, $01                   ; vertical mirroring: two screens side by side

CTRL_ON = %10000000                     ; interrupt at vertical blank, both tables at $0000
MASK_ON = %00011110                     ; background and sprites, left column included

.segment "ZEROPAGE"
seed:      .res 2
sum:       .res 2
pointer:   .res 2
frame:     .res 1
scroll_x:  .res 1
temp:      .res 1

.segment "BSS"
oam:       .res 256

.segment "CHARS"
; 512 tiles of busy patterns: every tile row has set bits in both planes.
.repeat 512, t
    .repeat 8, r
        .byte <((t * 7 + r * 29) ^ $5A) | $01
    .endrepeat
    .repeat 8, r
        .byte <((t * 13 + r * 17) ^ $C3) | $80
    .endrepeat
.endrepeat

.segment "RODATA"
palette:
    .byte $0F, $16, $27, $30, $0F, $11, $21, $31, $0F, $1A, $2A, $3A, $0F, $14, $24, $34
    .byte $0F, $06, $17, $28, $0F, $02, $12, $22, $0F, $0B, $1B, $2B, $0F, $05, $15, $25
squares:
.repeat 256, i
    .byte <(i * i)
.endrepeat

.segment "CODE"

reset:
    sei
    cld
    ldx #$FF
    txs
    inx
    stx PPUCTRL
    stx PPUMASK
    stx APUSTATUS
    bit PPUSTATUS
:   bit PPUSTATUS                       ; first vertical blank
    bpl :-
:   bit PPUSTATUS                       ; second: the picture unit is ready
    bpl :-

    lda #$3F
    sta PPUADDR
    lda #$00
    sta PPUADDR
    ldx #0
:   lda palette, x
    sta PPUDATA
    inx
    cpx #32
    bne :-

    ; Both nametables and their attributes: 2 KB of varied tile numbers.
    lda #$20
    sta PPUADDR
    lda #$00
    sta PPUADDR
    ldy #8
    ldx #0
:   txa
    eor frame
    sta PPUDATA
    inx
    bne :-
    inc frame
    dey
    bne :-

    ; Eight rows of eight sprites, 24 lines apart, each row spread across the screen.
    ldx #0
:   txa
    and #%00111000
    sta temp
    asl a
    adc temp                            ; row x 24
    adc #16
    sta oam, x                          ; Y
    txa
    sta oam + 1, x                      ; tile
    and #3
    sta oam + 2, x                      ; palette, in front
    txa
    asl a
    asl a
    asl a
    sta oam + 3, x                      ; X
    inx
    inx
    inx
    inx
    bne :-

    lda #1
    sta seed
    lda #MASK_ON
    sta PPUMASK
    lda #CTRL_ON
    sta PPUCTRL

; The busy loop: a 16-bit shift-register step, a sum through a table and a pointer,
; and an eight-step shift-and-add multiply, forever.
main:
    lda seed
    asl a
    rol seed + 1
    bcc :+
    eor #$2D
:   sta seed
    tax
    lda squares, x
    clc
    adc sum
    sta sum
    lda sum + 1
    adc #0
    sta sum + 1
    lda #<squares
    sta pointer
    lda #>squares
    sta pointer + 1
    ldy seed + 1
    lda (pointer), y
    eor sum
    sta temp
    lda #0
    ldx #8
:   lsr temp
    bcc :+
    clc
    adc seed + 1
:   ror a
    dex
    bne :--
    cmp sum + 1
    beq main
    bcs :+
    inc sum
:   jmp main

nmi:
    pha
    txa
    pha
    lda #0
    sta OAMADDR
    lda #>oam
    sta OAMDMA
    ; Each sprite moves right by 1 to 4 pixels a frame; the rows keep their lines.
    ldx #0
:   txa
    lsr a
    lsr a
    and #3
    sec
    adc oam + 3, x
    sta oam + 3, x
    inx
    inx
    inx
    inx
    bne :-
    inc frame
    inc scroll_x
    lda scroll_x
    sta PPUSCROLL
    lda #0
    sta PPUSCROLL
    lda #CTRL_ON
    sta PPUCTRL
    pla
    tax
    pla
irq:
    rti

.segment "VECTORS"
    .word nmi, reset, irq
