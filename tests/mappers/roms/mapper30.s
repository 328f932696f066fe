; UNROM 512 (mapper 30): eight 16 KB program banks, the last fixed at $C000; four
; 8 KB banks of character RAM, each filled and read back; one-screen mirroring from
; either nametable (the header's four-screen bit without the vertical bit). The
; picture: character bank 2, one-screen high.
MAPPER     = 30
PRG_CHUNKS = 16
CHR_PAGES  = 0
CODE_CHUNK = 15
FLAGS6     = $08
.include "cartridge.inc"

tests:
    ldx #0                      ; character bank X gets pages 8X to 8X + 7
@fill:
    txa
    jsr select_chr
    txa
    asl
    asl
    asl
    sta chrBase
    txa
    pha
    jsr upload_chr
    pla
    tax
    inx
    cpx #4
    bne @fill
    lda #1
    jsr select_chr
    jsr record_chr_slots        ; 08-0F
    lda #3
    jsr select_chr
    jsr record_chr_slots        ; 18-1F
    jsr record_windows          ; 00 01 0E 0F
    lda #$05
    sta $8000
    jsr record_windows          ; 0A 0B 0E 0F
    lda #$0B                    ; past the image: bank 3
    sta $8000
    jsr record_windows          ; 06 07 0E 0F
    lda #0
    sta $8000
    jsr probe_mirroring         ; one-screen: 04 04 04 04
    lda #5
    jsr put_2000
    lda #$80
    sta $8000
    lda #6
    jsr put_2000
    jsr record_2000             ; 06
    lda #$00
    sta $8000
    jmp record_2000             ; 05

; A: the character bank, with program bank 0 and the low nametable.
select_chr:
    asl
    asl
    asl
    asl
    asl
    sta $8000
    rts

final_setup:
    lda #$C0                    ; character bank 2, the high nametable
    sta $8000
    rts

frame_hook:
    rts
irq:
    rti

.include "cartridge_end.inc"
