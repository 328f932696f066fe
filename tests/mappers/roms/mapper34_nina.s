; NINA-001 (mapper 34 with more than 8 KB of character ROM): two 32 KB program banks
; ($7FFD), two 4 KB character banks ($7FFE, $7FFF), the registers written through
; to the board's 8 KB of cartridge RAM. Horizontal mirroring from the header.
MAPPER     = 34
PRG_CHUNKS = 8
CHR_PAGES  = 64
CODE_CHUNK = 3
FLAGS6     = $00
.include "cartridge.inc"

tests:
    jsr record_windows          ; 00 01 02 03
    lda #<$7FFD
    sta regPtr
    lda #>$7FFD
    sta regPtr + 1
    lda #1
    ldx #0
    jsr probe32                 ; 04 05 06 07
    lda #3
    sta $7FFE
    lda #9
    sta $7FFF
    jsr record_chr_slots        ; 0C-0F 24-27
    lda $7FFE                   ; the RAM under the register
    jsr record                  ; 03
    lda #$77
    sta $6000
    lda $6000
    jsr record                  ; 77
    lda #$12                    ; 4 KB bank 18 wraps to 2
    sta $7FFE
    jsr record_chr_slots        ; 08-0B 24-27
    jmp probe_mirroring         ; 02 02 04 04

final_setup:
    lda #5
    sta $7FFE
    lda #14
    sta $7FFF
    rts

frame_hook:
    rts
irq:
    rti

.include "cartridge_end.inc"
