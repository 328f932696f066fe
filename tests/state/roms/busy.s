; Keeps busy at once every part of the machine a save state must carry: program
; banks switched all the time (mapper 2; mapper 1 ignores the writes), tiles redrawn
; into character RAM every frame from the selected bank, a looping delta-modulation
; sample, the pulse, triangle and noise channels retriggered, both controller ports
; read and a sprite moved by port 1, and an NMI handler that runs on past the end of
; the frame, so every frame boundary falls inside it. inNmi ($00) is 1 while it runs.
; BANKS (2 or 4) picks the layout: 2 is mapper 1, 4 is mapper 2.
.include "nes.inc"

.if BANKS = 4
    INES_HEADER 4, 0, $23       ; mapper 2, character RAM, battery, vertical mirroring
.else
    INES_HEADER 2, 0, $10       ; mapper 1, character RAM, horizontal mirroring
.endif

.segment "ZEROPAGE"
inNmi:      .res 1              ; $00, looked at by the tests
frame:      .res 1
buttons1:   .res 1
buttons2:   .res 1
bankSum:    .res 1
spriteX:    .res 1
spriteY:    .res 1
rowOffset:  .res 1

.segment "BSS"
oam:        .res 256            ; $0200, copied to sprite memory each frame

; A switchable bank: its marker at $8000, then 1 KB of tile rows at $8100.
.macro BANK_CONTENT number
    .byte number * $40 + 7
    .res $FF, number
    .repeat 1024, i
        .byte ((i * (number + 3)) ^ (i >> 3) ^ (number * $5A)) & $FF
    .endrepeat
.endmacro

.segment "BANK0"
    BANK_CONTENT 0
.if BANKS = 4
.segment "BANK1"
    BANK_CONTENT 1
.segment "BANK2"
    BANK_CONTENT 2
.endif

.segment "SAMPLE"               ; $C000: 257 bytes at rate 14, looped
sample:                         ; bit 7 set in each: this machine uses a byte up only then
.repeat 257, i
    .byte (((i * 37) ^ (i >> 2)) & $FF) | $80
.endrepeat

.segment "RODATA"
bankNumbers:                    ; written to themselves: the value on the bus is the bank
    .byte 0, 1, 2, 0
palette:
    .byte $0F, $16, $2A, $12, $0F, $06, $1A, $22, $0F, $27, $37, $17, $0F, $01, $11, $21
    .byte $0F, $30, $16, $2A, $0F, $14, $24, $34, $0F, $19, $29, $39, $0F, $05, $15, $25
pitches:
    .byte $F9, $D6, $BD, $A9, $96, $8E, $7E, $70, $6A, $5E, $54, $4B, $47, $3F, $38, $35

.segment "CODE"
reset:
    sei
    cld
    ldx #$FF
    txs
    inx
    stx PPUCTRL
    stx PPUMASK
    bit PPUSTATUS
@wait1:
    bit PPUSTATUS
    bpl @wait1
@wait2:
    bit PPUSTATUS
    bpl @wait2

    lda #0
    tax
@clear:
    sta $00,x
    sta oam,x
    inx
    bne @clear
    lda #$FF                    ; sprites 4-63 below the picture
    ldx #16
@hide:
    sta oam,x
    inx
    bne @hide
    ldx #15                     ; sprites 0-3: a 2x2 block of tiles 1-4
@sprites:
    lda spriteTable,x
    sta oam,x
    dex
    bpl @sprites
    lda #64
    sta spriteX
    sta spriteY

    lda #$00                    ; tiles 0-31 from bank 0
    sta PPUADDR
    sta PPUADDR
    tay
@tiles:
    lda $8100,y
    sta PPUDATA
    lda $8200,y
    sta PPUDATA
    iny
    bne @tiles

    lda #$20                    ; nametables $2000-$27FF: tile (column + row) mod 32
    sta PPUADDR
    lda #$00
    sta PPUADDR
    ldy #0
@rows:
    ldx #0
@columns:
    txa
    clc
    adc rowOffset
    and #$1F
    sta PPUDATA
    inx
    cpx #32
    bne @columns
    inc rowOffset
    iny
    cpy #64                     ; 64 rows of 32 bytes: both tables with their attributes
    bne @rows

    lda #$3F
    sta PPUADDR
    lda #$00
    sta PPUADDR
    ldx #0
@palette:
    lda palette,x
    sta PPUDATA
    inx
    cpx #32
    bne @palette

    lda #$1F                    ; every channel on
    sta APUSTATUS
    lda #%10000110              ; pulse 1: half duty, decaying envelope
    sta $4000
    lda #%10011010              ; sweep down, period 2, shift 2
    sta $4001
    lda #%01111000              ; pulse 2: quarter duty, held, constant volume 8
    sta $4004
    lda #%10100001              ; sweep up, period 3, shift 1
    sta $4005
    lda #%00100000              ; triangle: linear counter 32
    sta $4008
    lda #%00000011              ; noise: decaying envelope, period 3
    sta $400C
    lda #$4E                    ; sample: looped, rate 14
    sta $4010
    lda #<((sample - $C000) / 64)
    sta $4012
    lda #16                     ; 16 x 16 + 1 bytes
    sta $4013

    lda #0
    sta PPUSCROLL
    sta PPUSCROLL
    lda #%00011110
    sta PPUMASK
    lda #%10000000
    sta PPUCTRL

main:                           ; switch banks and sum their markers, forever
    lda frame
    and #3
    tax
    lda bankNumbers,x
    sta bankNumbers,x
    lda $8000
    clc
    adc bankSum
    sta bankSum
    jmp main

nmi:
    pha
    txa
    pha
    tya
    pha
    lda #1
    sta inNmi
    inc frame

    lda #0
    sta OAMADDR
    lda #>oam
    sta OAMDMA

    lda #$01                    ; tile 16 + (frame mod 16) redrawn from the selected bank
    sta PPUADDR
    lda frame
    asl
    asl
    asl
    asl
    sta PPUADDR
    tax
    ldy #16
@tile:
    lda $8100,x
    eor frame
    sta PPUDATA
    inx
    dey
    bne @tile

    lda #$20                    ; the bank sum as a tile in row 2
    sta PPUADDR
    lda frame
    and #$1F
    ora #$40
    sta PPUADDR
    lda bankSum
    and #$1F
    sta PPUDATA

    lda #$3F                    ; sprite colour from port 2
    sta PPUADDR
    lda #$11
    sta PPUADDR
    lda buttons2
    and #$3F
    sta PPUDATA

    lda #1                      ; both ports latched; port 1 read whole, port 2 in part
    sta JOYPAD1
    sta JOYPAD2
    lda #0
    sta JOYPAD1
    sta JOYPAD2
    ldx #8
@port1:
    lda JOYPAD1
    lsr
    rol buttons1
    dex
    bne @port1
    ldx #5
@port2:
    lda JOYPAD2
    lsr
    rol buttons2
    dex
    bne @port2

    lda buttons1                ; Right, Left, Down, Up in bits 0-3
    lsr
    bcc :+
    inc spriteX
:   lsr
    bcc :+
    dec spriteX
:   lsr
    bcc :+
    inc spriteY
:   lsr
    bcc :+
    dec spriteY
:   lda spriteY
    sta oam + 0
    sta oam + 4
    clc
    adc #8
    sta oam + 8
    sta oam + 12
    lda spriteX
    sta oam + 3
    sta oam + 11
    clc
    adc #8
    sta oam + 7
    sta oam + 15

    lda frame                   ; a note every 8 frames
    and #7
    bne @quiet
    lda frame
    lsr
    lsr
    lsr
    and #$0F
    tax
    lda pitches,x
    sta $4002
    sta $4006
    asl
    sta $400A
    lda #$08
    sta $4003
    sta $4007
    sta $400B
    txa
    sta $400E
    lda #$18
    sta $400F
@quiet:

    lda frame                   ; scroll and nametable move with the frame count
    sta PPUSCROLL
    lsr
    sta PPUSCROLL
    lda frame
    rol
    rol
    rol
    and #%00000001
    ora #%10000000
    sta PPUCTRL

    ldy #3                      ; run on about 34 lines, past the end of the frame
    ldx #0
@wait:
    dex
    bne @wait
    dey
    bne @wait

    lda #0
    sta inNmi
    pla
    tay
    pla
    tax
    pla
    rti

spriteTable:
    .byte 64, 1, $00, 64, 64, 2, $01, 72, 72, 3, $42, 64, 72, 4, $83, 72

.segment "VECTORS"
    .word nmi, reset, reset
