; BNROM (mapper 34 with 8 KB of character RAM): four 32 KB program banks chosen by any
; write to $8000-$FFFF. Vertical mirroring from the header.
MAPPER     = 34
PRG_CHUNKS = 16
CHR_PAGES  = 0
CODE_CHUNK = 3
FLAGS6     = $01
.include "cartridge.inc"

tests:
    jsr upload_chr
    jsr record_windows          ; 00 01 02 03
    lda #<$FFF0
    sta regPtr
    lda #>$FFF0
    sta regPtr + 1
    lda #3
    ldx #0
    jsr probe32                 ; 0C 0D 0E 0F
    lda #6                      ; past the image: bank 2
    ldx #0
    jsr probe32                 ; 08 09 0A 0B
    jsr record_chr_slots        ; 00-07
    lda #$11                    ; nothing of the cartridge answers at $6000
    sta $6000
    lda $6000
    jsr record                  ; 00
    jmp probe_mirroring         ; 03 04 03 04

final_setup:
frame_hook:
    rts
irq:
    rti

.include "cartridge_end.inc"
