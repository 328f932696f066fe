; The bundled demo cartridge: the PARVEX title over a scrolling landscape, sprites in
; front of and behind the background, a ship on the D-pad, and a looping tune on all five
; sound channels. Select switches between the tune and a steady 440 Hz test tone; a build
; with TONE_TEST defined starts in the tone.
;
; The screen is split by the sprite-0 hit: the title rows above SPLIT_LINE never scroll,
; the playfield below scrolls both ways. The first 8 lines show nothing but the backdrop,
; whose colour tells which button is held.

.include "nes.inc"

INES_HEADER 2, 1, $00                   ; horizontal mirroring: two screens stacked

CTRL_BASE  = %10010000                  ; interrupt at vertical blank, background tiles at $1000
MASK_ON    = %00011110                  ; background and sprites, left column included

SPLIT_LINE    = 93                      ; first playfield line on screen
PLAYFIELD_TOP = PLAYFIELD_ROW * 8       ; plane line where the playfield starts
; The playfield spans plane lines 96-479; the view shows 240 - SPLIT_LINE of them.
VIEW_RANGE    = 480 - PLAYFIELD_TOP - (240 - SPLIT_LINE)
VIEW_SPEED    = $50                     ; phase step per frame (x 1/256): a 13 s round trip

.segment "ZEROPAGE"
pointer:          .res 2
stream:           .res 2
envelope:         .res 2
seed:             .res 2
count:            .res 1
rows_left:        .res 1
tile:             .res 1
temp:             .res 1
pitch:            .res 2
frame:            .res 1
buttons:          .res 1
previous_buttons: .res 1
pressed:          .res 1
mode:             .res 1                ; 0 the tune, 1 the 440 Hz tone
mode_changed:     .res 1
scroll_x:         .res 2
view_phase:       .res 2
view_y:           .res 1
split_ctrl:       .res 1
split_x:          .res 1
split_y:          .res 1
ship_x:           .res 1
ship_y:           .res 1
moon_x:           .res 2
comet_x:          .res 2
comet_y:          .res 1
comet_wait:       .res 1
piece_x:          .res 2
piece_y:          .res 1
piece_tile:       .res 1
piece_attr:       .res 1

.include "tiles.inc"

.segment "CHARS"
.include "chr_sprites.inc"
.include "chr_background.inc"

.segment "CODE"
code_start:

reset:
    sei
    cld
    ldx #$FF
    txs
    inx
    stx PPUCTRL
    stx PPUMASK
    stx APUSTATUS
    bit PPUSTATUS
:   bit PPUSTATUS                       ; first vertical blank
    bpl :-
    txa
:   sta $0000, x
    sta $0100, x
    sta $0200, x
    sta $0300, x
    sta $0400, x
    sta $0500, x
    sta $0600, x
    sta $0700, x
    inx
    bne :-
    lda #HIDDEN_Y
:   sta oam, x
    inx
    bne :-
:   bit PPUSTATUS                       ; second: the picture unit is ready
    bpl :-

    jsr init_state
    jsr build_screen
    jsr upload_palette
    jsr update_view
    jsr update_sprites
    lda mode
    beq :+
    jsr tone_start
    jmp :++
:   jsr music_start
:
:   bit PPUSTATUS
    bpl :-
    lda #MASK_ON                        ; before $2000: it accepts a nametable only then
    sta PPUMASK
    lda #CTRL_BASE
    sta PPUCTRL
    lda #0
    sta PPUSCROLL
    sta PPUSCROLL
idle:
    jmp idle                            ; the frame's work is all in the interrupt

init_state:
    lda #$E1
    sta seed
    lda #$AC
    sta seed + 1
.ifdef TONE_TEST
    lda #1
    sta mode
.endif
    ldx #31
:   lda initial_palette, x
    sta palette, x
    dex
    bpl :-
    lda #$40                            ; start half way down: the mountains show early
    sta view_phase + 1
    lda #48
    sta ship_x
    lda #150
    sta ship_y
    lda #170
    sta moon_x
    lda #90
    sta comet_wait
    ldx #SPARKLES - 1
:   txa
    asl a
    asl a
    asl a
    sta sparkle_time, x
    sta sparkle_spot, x
    dex
    bpl :-
    rts

upload_palette:
    bit PPUSTATUS
    lda #$3F
    sta PPUADDR
    lda #$00
    sta PPUADDR
    ldx #0
:   lda palette, x
    sta PPUDATA
    inx
    cpx #32
    bne :-
    rts

nmi:
    pha
    txa
    pha
    tya
    pha

    lda #0
    sta OAMADDR
    lda #>oam
    sta OAMDMA
    jsr read_joypad
    jsr set_backdrop
    jsr upload_palette
    lda mode_changed
    beq :+
    jsr write_mode_text
    lda #0
    sta mode_changed
:   lda #MASK_ON
    sta PPUMASK
    lda #CTRL_BASE                      ; the title: nametable A, not scrolled
    sta PPUCTRL
    lda #0
    sta PPUSCROLL
    sta PPUSCROLL

    jsr split_screen
    jsr update_frame

    pla
    tay
    pla
    tax
    pla
irq:
    rti

; Waits for the sprite-0 hit of this frame and switches to the playfield's scroll.
; The flag from the previous frame is cleared at the end of vertical blank.
split_screen:
:   bit PPUSTATUS
    bvs :-
    ldx #0
    ldy #7                              ; give up after about 170 lines
@wait:
    bit PPUSTATUS
    bvs @hit
    dex
    bne @wait
    dey
    bne @wait
    rts
@hit:
    lda split_ctrl
    sta PPUCTRL
    lda split_x
    sta PPUSCROLL
    lda split_y
    sta PPUSCROLL
    rts

; Everything that is not bound to vertical blank.
update_frame:
    lda pressed
    and #BUTTON_SELECT
    beq :+
    jsr toggle_mode
:   lda mode
    bne :+
    jsr sound_update
:   jsr move_ship
    jsr update_view
    jsr update_sprites
    jsr animate_palette
    inc frame
    rts

toggle_mode:
    lda mode
    eor #1
    sta mode
    lda #1
    sta mode_changed
    lda mode
    beq :+
    jmp tone_start
:   jmp music_start

.include "screen.inc"
.include "objects.inc"
.include "sound.inc"
.include "song.inc"

.segment "BSS"
oam:              .res 256              ; copied to the sprite memory every frame
.assert <oam = 0, lderror, "the sprite page must start a page"
palette:          .res 32
sparkle_time:     .res SPARKLES
sparkle_spot:     .res SPARKLES
ch_ptr_lo:        .res CHANNELS
ch_ptr_hi:        .res CHANNELS
ch_ret_lo:        .res CHANNELS
ch_ret_hi:        .res CHANNELS
ch_wait:          .res CHANNELS
ch_dur:           .res CHANNELS
ch_inst:          .res CHANNELS
ch_note:          .res CHANNELS
ch_env:           .res CHANNELS
ch_age:           .res CHANNELS
ch_last_hi:       .res CHANNELS

; Delta-modulation samples must start at $C000 + 64 n: everything above fits below
; $C000, the sample goes right there.
.segment "CODE"
    .res $4000 - (* - code_start)
kick_sample:
.include "kick.inc"
.assert kick_sample = $C000, lderror, "the program must start at $8000 and stay below $C000"

.segment "VECTORS"
    .word nmi, reset, irq
