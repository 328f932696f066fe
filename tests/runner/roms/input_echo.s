; Shows the buttons it reads: every frame it latches both controller ports and puts
; one tile per button into the top tile row, solid white for held, blank for not:
; columns 0-7 port 1 (A, B, Select, Start, Up, Down, Left, Right), 8-15 port 2.
.include "nes.inc"

INES_HEADER 2, 1, $00

.segment "ZEROPAGE"
column: .res 1

.segment "CODE"
reset:
    sei
    ldx #$FF
    txs
    lda PPUSTATUS
    lda #$3F            ; palette: black backdrop, colour 3 of palette 0 white
    sta PPUADDR
    lda #$00
    sta PPUADDR
    lda #$0F
    sta PPUDATA
    lda #$00
    sta PPUDATA
    sta PPUDATA
    lda #$30
    sta PPUDATA
    lda #$00            ; scroll 0, 0
    sta PPUSCROLL
    sta PPUSCROLL
    lda #%00001010      ; background on, left column shown
    sta PPUMASK
    lda #$80            ; nametable $2000, interrupt on
    sta PPUCTRL
forever:
    jmp forever

nmi:
    lda #$20
    sta PPUADDR
    lda #$00
    sta PPUADDR
    ldy #JOYPAD1 & $FF
    jsr showPort
    ldy #JOYPAD2 & $FF
    jsr showPort
    lda #$80
    sta PPUCTRL
    lda #$00
    sta PPUSCROLL
    sta PPUSCROLL
    rti

; Latches the port at $40yy and writes its eight buttons as tiles 1 (held) or 0.
showPort:
    lda #1
    sta $4000,y
    lda #0
    sta $4000,y
    ldx #8
@next:
    lda $4000,y
    and #1
    sta PPUDATA
    dex
    bne @next
    rts

.segment "VECTORS"
    .word nmi, reset, reset

.segment "CHARS"
    .res 16, $00                    ; tile 0: blank
    .res 16, $FF                    ; tile 1: solid colour 3
    .res 8192 - 32, $00
