; Camerica (mapper 71, the Fire Hawk board): eight 16 KB program banks, the last fixed
; at $C000, the first chosen at $C000-$FFFF; one-screen mirroring at $9000 (the first
; write there turns the register on). 8 KB of character RAM. The picture: one-screen
; high.
MAPPER     = 71
PRG_CHUNKS = 16
CHR_PAGES  = 0
CODE_CHUNK = 15
FLAGS6     = $01
.include "cartridge.inc"

tests:
    jsr upload_chr
    jsr record_windows          ; 00 01 0E 0F
    lda #3
    sta $C000
    jsr record_windows          ; 06 07 0E 0F
    lda #9                      ; past the image: bank 1
    sta $FFFF
    jsr record_windows          ; 02 03 0E 0F
    jsr probe_mirroring         ; vertical from the header: 03 04 03 04
    lda #$10
    sta $9000
    jsr probe_mirroring         ; one-screen: 04 04 04 04
    lda #6
    jsr put_2000
    lda #$00
    sta $9000
    lda #5
    jsr put_2000
    jsr record_2000             ; 05
    lda #$10
    sta $9000
    jsr record_2000             ; 06
    jmp record_chr_slots        ; 00-07

final_setup:
    lda #$10
    sta $9000
    lda #0
    sta $C000
    rts

frame_hook:
    rts
irq:
    rti

.include "cartridge_end.inc"
