; MMC3 (mapper 4): 128 KB of program memory, 64 KB of character ROM, battery-backed
; cartridge RAM. Both program modes, the six character banks with and without the
; inversion, both mirrorings, RAM enable and write protection, the counter clocked
; by hand through $2006 with its IRQ, enabled and disabled. The picture is split by
; the IRQ after line 118: below it other background banks and a horizontal scroll.
; Built with FREE_RUNNING=1 the counter instead runs free, never reloaded by the
; program: an IRQ every 38 lines swaps the first background bank, so the bands drift
; from frame to frame and every frame ends with the count somewhere between.
MAPPER     = 4
PRG_CHUNKS = 16
CHR_PAGES  = 64
CODE_CHUNK = 15
FLAGS6     = $02
.include "cartridge.inc"

SELECT  = $8000
DATA    = $8001
MIRROR  = $A000
PROTECT = $A001
LATCH   = $C000
RELOAD  = $C001
DISABLE = $E000
ENABLE  = $E001

irqs   = $30                    ; IRQs served
split  = $31                    ; 1 once the picture's split is on, 2 when free-running
clocks = $32
band   = $33                    ; the free-running IRQ's background bank

; BANK register, value.
.macro BANK register, value
    lda #register
    sta SELECT
    lda #value
    sta DATA
.endmacro

tests:
    jsr record_windows          ; 00 01 0E 0F
    BANK 6, 5
    BANK 7, 9
    jsr record_windows          ; 05 09 0E 0F
    lda #$46                    ; program mode 1: the second last bank at $8000
    sta SELECT
    jsr record_windows          ; 0E 09 05 0F
    lda #$06
    sta SELECT

    BANK 0, 8
    BANK 1, 13                  ; 2 KB banks ignore their lowest bit
    BANK 2, 20
    BANK 3, 21
    BANK 4, 40
    BANK 5, 63
    jsr record_chr_slots        ; 08 09 0C 0D 14 15 28 3F
    lda #$80                    ; inverted: the 2 KB banks at $1000
    sta SELECT
    jsr record_chr_slots        ; 14 15 28 3F 08 09 0C 0D
    lda #$00
    sta SELECT

    lda #0
    sta MIRROR
    jsr probe_mirroring         ; vertical: 03 04 03 04
    lda #1
    sta MIRROR
    jsr probe_mirroring         ; horizontal: 02 02 04 04

    lda #$80                    ; enabled and writable
    sta PROTECT
    lda #$5A
    sta $6000
    lda $6000
    jsr record                  ; 5A
    lda #$C0                    ; write-protected
    sta PROTECT
    lda #$11
    sta $6000
    lda $6000
    jsr record                  ; 5A
    lda #$00                    ; disabled
    sta PROTECT
    lda $6000
    jsr record                  ; 00
    lda #$80
    sta PROTECT
    lda $6000
    jsr record                  ; 5A

    lda #3                      ; latch 3: the IRQ at the fourth clock after a reload
    sta LATCH
    sta RELOAD
    sta ENABLE
    cli
    jsr clock_until_irq
    lda clocks
    jsr record                  ; 04
    jsr clock_until_irq         ; reloaded from the latch when it reached 0
    lda clocks
    jsr record                  ; 04
    sta DISABLE
    jsr clock_until_irq
    lda clocks
    jsr record                  ; 0A: none while disabled
    lda irqs
    jsr record                  ; 02
    sei
    rts

; Rises of the video address's bit 12 through $2006, until an IRQ or ten of them.
clock_until_irq:
    lda #0
    sta clocks
    lda irqs
    sta argument
@clock:
    lda #$00
    sta PPUADDR
    sta PPUADDR
    lda #$10
    sta PPUADDR
    lda #$00
    sta PPUADDR
    inc clocks
    lda irqs
    cmp argument
    bne @done
    lda clocks
    cmp #10
    bne @clock
@done:
    rts

final_setup:
    lda #0
    sta MIRROR                  ; vertical
    BANK 2, 4
    BANK 3, 5
    BANK 4, 6
    BANK 5, 7
.ifdef FREE_RUNNING
    lda #37
    sta LATCH
    sta RELOAD
    sta ENABLE
    lda #2
.else
    lda #1
.endif
    sta split
    rts

; Top of the picture: background banks 0-3; the IRQ after line 118 switches them.
frame_hook:
    lda split
    cmp #2
    bne :+
    rts
:   BANK 0, 0
    BANK 1, 2
    lda #118
    sta LATCH
    sta RELOAD
    sta ENABLE
    rts

irq:
    pha
    sta DISABLE                 ; acknowledged
    inc irqs
    lda split
    bne @split
    sta ENABLE                  ; the tests count on: enabled again
    pla
    rti
@split:
    cmp #2
    bne @once
    sta ENABLE                  ; free-running: on for the next
    lda #0
    sta SELECT
    lda band
    eor #32
    sta band
    sta DATA
    pla
    rti
@once:                          ; the picture: no more this frame
    BANK 0, 32
    BANK 1, 50
    bit PPUSTATUS
    lda #16
    sta PPUSCROLL
    lda #0
    sta PPUSCROLL
    pla
    rti

.include "cartridge_end.inc"
