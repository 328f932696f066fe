; MMC1 (mapper 1): 128 KB of program memory, 32 KB of character ROM, the cartridge
; RAM. Every register is loaded one bit per write. Program modes 3 (the power-on
; mode), 2 and 0 (32 KB), a shift sequence cut short by a reset write, both character
; modes, all four mirrorings, the RAM-enable bit. The picture: one-screen high,
; 4 KB character banks 6 and 1.
MAPPER     = 1
PRG_CHUNKS = 16
CHR_PAGES  = 32
CODE_CHUNK = 15
FLAGS6     = $00
.include "cartridge.inc"

CONTROL = $8000
CHR0    = $A000
CHR1    = $C000
PRG     = $E000

; MMC1_WRITE register, value: five writes, lowest bit first.
.macro MMC1_WRITE register, value
    lda #value
    ldx #<register
    ldy #>register
    jsr mmc1_write
.endmacro

tests:
    jsr record_windows          ; mode 3 at power-on: 00 01 0E 0F
    MMC1_WRITE PRG, 5
    jsr record_windows          ; 0A 0B 0E 0F
    lda #$0A                    ; mode 2: first bank fixed at $8000, bank 3 at $C000
    ldx #3
    jsr mmc1_probe              ; 00 01 06 07
    lda #$02                    ; mode 0: 32 KB bank 5 >> 1 = 2
    ldx #5
    jsr mmc1_probe              ; 08 09 0A 0B
    jsr record_windows          ; back in mode 3, bank 0: 00 01 0E 0F
    lda #1                      ; two bits shifted in, then a reset write discards them
    sta PRG
    sta PRG
    lda #$80
    sta CONTROL
    MMC1_WRITE PRG, 2
    jsr record_windows          ; 04 05 0E 0F

    MMC1_WRITE CHR0, 3          ; 8 KB mode: bank 3 >> 1 = 1
    jsr record_chr_slots        ; 08-0F
    MMC1_WRITE CONTROL, $1E     ; 4 KB mode
    MMC1_WRITE CHR0, 5
    MMC1_WRITE CHR1, 2
    jsr record_chr_slots        ; 14-17 08-0B

    MMC1_WRITE CONTROL, $1C     ; one-screen low
    jsr probe_mirroring         ; 04 04 04 04
    lda #5
    jsr put_2000
    MMC1_WRITE CONTROL, $1D     ; one-screen high: the other table
    jsr probe_mirroring         ; 04 04 04 04
    lda #6
    jsr put_2000
    jsr record_2000             ; 06
    MMC1_WRITE CONTROL, $1C
    jsr record_2000             ; 05
    MMC1_WRITE CONTROL, $1E     ; vertical
    jsr probe_mirroring         ; 03 04 03 04
    MMC1_WRITE CONTROL, $1F     ; horizontal
    jsr probe_mirroring         ; 02 02 04 04

    lda #$A5                    ; cartridge RAM, enabled by bit 4 of the program bank clear
    sta $6000
    lda $6000
    jsr record                  ; A5
    MMC1_WRITE PRG, $10         ; disabled: reads nothing, writes are lost
    lda #$11
    sta $6000
    lda $6000
    jsr record                  ; 00
    MMC1_WRITE PRG, $00
    lda $6000
    jmp record                  ; A5

final_setup:
    MMC1_WRITE CONTROL, $1D     ; one-screen high, 4 KB character banks
    MMC1_WRITE CHR0, 6
    MMC1_WRITE CHR1, 1
    rts

; A to the register at Y:X, five writes.
mmc1_write:
    stx regPtr
    sty regPtr + 1
    ldy #0
    ldx #5
:   sta (regPtr),y
    lsr
    dex
    bne :-
    rts

; Control A and program bank X for the reads at $8000-$FFFF, then mode 3 and bank 0
; again, from RAM: the first two modes take this code's bank away.
mmc1_probe:
    sta argument
    stx page
    lda #<mmc1_probe_rom
    sta pointer
    lda #>mmc1_probe_rom
    sta pointer + 1
    ldx #mmc1_probe_end - mmc1_probe_rom
    jsr copy_to_ram
    jsr ramCode
    jmp record_markers

mmc1_probe_rom:
    lda argument
    ldx #5
:   sta CONTROL
    lsr
    dex
    bne :-
    lda page
    ldx #5
:   sta PRG
    lsr
    dex
    bne :-
    lda $8000
    sta marker0
    lda $A000
    sta marker1
    lda $C000
    sta marker2
    lda $E000
    sta marker3
    lda #$0E
    ldx #5
:   sta CONTROL
    lsr
    dex
    bne :-
    lda #0
    ldx #5
:   sta PRG
    lsr
    dex
    bne :-
    rts
mmc1_probe_end:

frame_hook:
    rts
irq:
    rti

.include "cartridge_end.inc"
