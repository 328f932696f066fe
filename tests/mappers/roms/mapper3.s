; CNROM (mapper 3): 32 KB of program memory, four 8 KB character banks switched by
; any write to $8000-$FFFF (made to a ROM byte of the same value, as the board's bus
; conflicts require). Vertical mirroring from the header.
MAPPER     = 3
PRG_CHUNKS = 4
CHR_PAGES  = 32
CODE_CHUNK = 3
FLAGS6     = $01
.include "cartridge.inc"

tests:
    jsr record_windows          ; 00 01 02 03
    jsr probe_mirroring         ; vertical: 03 04 03 04
    jsr record_chr_slots        ; 00-07
    lda #2
    jsr select
    jsr record_chr_slots        ; 10-17
    lda #5                      ; past the image: bank 1
    jsr select
    jmp record_chr_slots        ; 08-0F

final_setup:
    lda #3
select:
    tax
    sta bankValues,x
    rts

frame_hook:
    rts
irq:
    rti

bankValues:
    .byte 0, 1, 2, 3, 4, 5, 6, 7

.include "cartridge_end.inc"
