; MMC2 (mapper 9, MAPPER=9) and MMC4 (mapper 10, MAPPER=10): 128 KB of program memory
; (MMC2: an 8 KB bank at $8000, the last three fixed; MMC4: a 16 KB bank, the last
; fixed), 64 KB of character ROM in 4 KB banks, two bank registers per half chosen by a
; latch that the fetch of tile $FD or $FE moves, mirroring at $F000. The picture: row
; 16 holds tiles $FD and $FE between the page tiles of slot 0, so the latch switches
; the $0000 half twice along each line (MMC4), or along the tile row's first line only
; (MMC2 watches one address there, $0FD8 or $0FE8).
PRG_CHUNKS = 16
CHR_PAGES  = 64
CODE_CHUNK = 15
FLAGS6     = $01
DRAW_EXTRA = 1
.include "cartridge.inc"

tests:
    jsr record_windows          ; MMC2: 00 0D 0E 0F; MMC4: 00 01 0E 0F
    lda #5
    sta $A000
    jsr record_windows          ; MMC2: 05 0D 0E 0F; MMC4: 0A 0B 0E 0F
    lda #0
    sta $A000
    lda #2                      ; $0000 half: bank 2 after $FD, bank 5 after $FE
    sta $B000
    lda #5
    sta $C000
    lda #8                      ; $1000 half: bank 8 after $FD, bank 11 after $FE
    sta $D000
    lda #11
    sta $E000
    jsr record_chr_slots        ; the latches start at $FE: 14-17 2C-2F
    lda #1
    sta $F000
    jsr probe_mirroring         ; horizontal: 02 02 04 04
    lda #0
    sta $F000
    jmp probe_mirroring         ; vertical: 03 04 03 04

final_setup:
    rts

draw_extra:
    lda #$22
    sta PPUADDR
    lda #$02
    sta PPUADDR
    ldx #0
:   lda latchRow,x
    sta PPUDATA
    inx
    cpx #24
    bne :-
    rts

latchRow:
    .byte $10, $10, $10, $10, $FD, $10, $10, $10, $10, $10, $FE, $10, $10, $10, $10, $10
    .byte $FD, $10, $10, $10, $FE, $10, $10, $10

frame_hook:
    rts
irq:
    rti

.include "cartridge_end.inc"
