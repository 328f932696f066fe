; GxROM (mapper 66): four 32 KB program banks (bits 4-5) and four 8 KB character
; banks (bits 0-1) in one register. Horizontal mirroring from the header.
MAPPER     = 66
PRG_CHUNKS = 16
CHR_PAGES  = 32
CODE_CHUNK = 3
FLAGS6     = $00
.include "cartridge.inc"

tests:
    jsr record_windows          ; 00 01 02 03
    lda #<$8000
    sta regPtr
    lda #>$8000
    sta regPtr + 1
    lda #$30
    ldx #$02                    ; back to program bank 0 with character bank 2
    jsr probe32                 ; 0C 0D 0E 0F
    jsr record_chr_slots        ; 10-17
    lda #$11
    ldx #$03
    jsr probe32                 ; 04 05 06 07
    jsr record_chr_slots        ; 18-1F
    jmp probe_mirroring         ; 02 02 04 04

final_setup:
    lda #$01
    sta $8000
    rts

frame_hook:
    rts
irq:
    rti

.include "cartridge_end.inc"
