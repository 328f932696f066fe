; AxROM (mapper 7): four 32 KB program banks, 8 KB of character RAM, one-screen
; mirroring from either nametable. The picture: one-screen high.
MAPPER     = 7
PRG_CHUNKS = 16
CHR_PAGES  = 0
CODE_CHUNK = 3
FLAGS6     = $00
.include "cartridge.inc"

tests:
    jsr upload_chr
    jsr record_windows          ; 00 01 02 03
    lda #<$8000
    sta regPtr
    lda #>$8000
    sta regPtr + 1
    lda #2
    ldx #0
    jsr probe32                 ; 08 09 0A 0B
    lda #5                      ; past the image: bank 1
    ldx #0
    jsr probe32                 ; 04 05 06 07
    jsr record_chr_slots        ; 00-07
    jsr probe_mirroring         ; one-screen: 04 04 04 04
    lda #5
    jsr put_2000
    lda #$10                    ; the high nametable (bank 0 stays)
    sta $8000
    lda #6
    jsr put_2000
    jsr record_2000             ; 06
    lda #$00
    sta $8000
    jmp record_2000             ; 05

final_setup:
    lda #$10
    sta $8000
    rts

frame_hook:
    rts
irq:
    rti

.include "cartridge_end.inc"
