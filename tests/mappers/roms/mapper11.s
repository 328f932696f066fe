; Color Dreams (mapper 11): four 32 KB program banks (bits 0-1) and eight 8 KB
; character banks (bits 4-7) in one register. Vertical mirroring from the header.
MAPPER     = 11
PRG_CHUNKS = 16
CHR_PAGES  = 64
CODE_CHUNK = 3
FLAGS6     = $01
.include "cartridge.inc"

tests:
    jsr record_windows          ; 00 01 02 03
    jsr record_chr_slots        ; 00-07
    lda #<$8000
    sta regPtr
    lda #>$8000
    sta regPtr + 1
    lda #$02
    ldx #$30                    ; back to program bank 0 with character bank 3
    jsr probe32                 ; 08 09 0A 0B
    jsr record_chr_slots        ; 18-1F
    lda #$93                    ; character bank 9 wraps to 1
    ldx #$00
    jsr probe32                 ; 0C 0D 0E 0F
    lda #$90
    sta $8000
    jsr record_chr_slots        ; 08-0F
    jmp probe_mirroring         ; 03 04 03 04

final_setup:
    lda #$50
    sta $8000
    rts

frame_hook:
    rts
irq:
    rti

.include "cartridge_end.inc"
