#!/usr/bin/env bash
# The real program on a virtual 1024x768 X display with no window manager.
#   window:     the client area's size and place, Alt+Enter (the whole screen) both ways, F1 resets,
#               and closing the window ends the program.
#   controller: keys held on the keyboard reach the demo through the controller port.
#   picture:    the window shows the picture parvex-run makes of the same cartridge.
# Usage: x11_window_test.sh window|controller|picture <parvex> <demo.nes> <window_close_request> <parvex-run>
set -euo pipefail
# shellcheck source=x11_checks.sh
source "$(dirname "$0")/x11_checks.sh"

mode=$1
parvex=$2
rom=$3
close_request=$4

run_under_xvfb "xdotool xwininfo xprop import" "$0" "$@"

work=$(mktemp -d)
export ALSOFT_DRIVERS=null
# The player's own settings and data folders, away from the person running the tests.
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
# The program is ended from outside, so a leak report could never be complete; the
# link-order check would refuse stdbuf's preloaded library.
export ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0
# Line-buffered standard output, so each message is in the file when it is printed.
stdbuf -oL "$parvex" "$rom" >"$work/stdout" 2>"$work/stderr" &
pid=$!
cleanup() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT




# Checks that something does not happen: the check holds every 0.1 s for SECONDS.
throughout() {
    local seconds=$1 attempt
    shift
    for attempt in $(seq $((seconds * 10))); do
        "$@" || return 1
        sleep 0.1
    done
}



find_window() {
    running || fail "the program ended"
    wid=$(xdotool search --name '^Drumlin render window$' 2>/dev/null | head -n1 || true)
    [ -n "$wid" ]
}

# WIDTHxHEIGHT+X+Y of the client area (no window manager: no frame around it).
geometry() {
    xwininfo -id "$wid" 2>/dev/null | awk '
        /Absolute upper-left X:/ { x = $4 }
        /Absolute upper-left Y:/ { y = $4 }
        /^ *Width:/ { w = $2 }
        /^ *Height:/ { h = $2 }
        END { print w "x" h "+" x "+" y }'
}
has_geometry() { [ "$(geometry)" = "$1" ]; }
expect_geometry() {
    eventually has_geometry "$1" || fail "$2: the client area is $(geometry), expected $1"
}

# The window's decoration request to the window manager: 1 decorated, 0 not.
decorations() { xprop -id "$wid" _MOTIF_WM_HINTS 2>/dev/null | sed -n 's/.*= *[^,]*, *[^,]*, *\([^,]*\),.*/\1/p'; }

# Complete reset banners on standard output.
resets() {
    awk 'before2 == "***************************" && before1 == "SOFT RESET!" && $0 == "***************************" { n++ }
         { before2 = before1; before1 = $0 }
         END { print n + 0 }' "$work/stdout"
}
has_resets() { [ "$(resets)" -eq "$1" ]; }


# The colour (RRGGBB) at a place in the client area.
client_colour() {
    import -window "$wid" "$work/shot.png" 2>/dev/null
    /usr/bin/convert "$work/shot.png" -format "%[hex:p{$1,$2}]" info: | tail -c 6
}

within 30 find_window || fail "no window captioned \"Drumlin render window\" appeared"
within 30 has_geometry 512x480+256+144 || fail "at start: the client area is $(geometry), expected 512x480+256+144"
# A window manager would have made this atom; SDL writes its decoration request in
# it only when it exists.
xprop -root -f _MOTIF_WM_HINTS 32c -set _MOTIF_WM_HINTS 0
eventually has_resets 1 || fail "the power-on reset printed $(resets) reset banners, expected 1"
xdotool windowfocus --sync "$wid"

if [ "$mode" = window ]; then
    press alt+Return
    expect_geometry 1024x768+0+0 "after Alt+Enter"
    [ "$(decorations)" = 0x0 ] || fail "the full-screen window still asks for decorations ($(decorations))"
    # The picture, scaled to 819x768, is centred: black beside it on both sides.
    black_beside() { [ "$(client_colour 50 384)" = 000000 ] && [ "$(client_colour 970 384)" = 000000 ]; }
    eventually black_beside ||
        fail "beside the picture: $(client_colour 50 384) and $(client_colour 970 384), expected black"

    press alt+Return
    expect_geometry 512x480+256+144 "after the second Alt+Enter"
    [ "$(decorations)" = 0x1 ] || fail "the window is not decorated again ($(decorations))"

    for expected in 2 3; do
        press F1
        eventually has_resets "$expected" || fail "after $((expected - 1)) F1 presses: $(resets) reset banners, expected $expected"
    done
    throughout 1 has_resets 3 || fail "a held F1 reset more than once: $(resets) reset banners"

    "$close_request" "$wid" || fail "could not ask the window to close"
    gone() { ! xwininfo -id "$wid" >/dev/null 2>&1; }
    eventually gone || fail "the window is still there after the close request"
    ended() { ! running; }
    eventually ended || fail "closing the window did not end the program"
    status=0
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "closing the window ended the program with status $status"
    echo "PASS: 512x480 centred, Alt+Enter to the whole screen and back, one reset per F1 press," \
         "closing the window ends the program with status 0"
    exit 0
fi

# The demo's top tile row shows only the backdrop colour, which follows the buttons
# held: black ($0F) with none, $16 with A (Z), $24 with Up.
if [ "$mode" = controller ]; then
    strip_is() { [ "$(client_colour 100 8)" = "$1" ]; }
    eventually strip_is 000400 || fail "the demo's top strip is $(client_colour 100 8), expected black 000400"
    for key_colour in z:F83418 Up:F874C8; do
        key=${key_colour%%:*}
        colour=${key_colour#*:}
        xdotool keydown "$key"
        eventually strip_is "$colour" || { xdotool keyup "$key"; fail "with $key held the strip is $(client_colour 100 8), expected $colour"; }
        xdotool keyup "$key"
        eventually strip_is 000400 || fail "after $key was released the strip is $(client_colour 100 8)"
    done
    echo "PASS: Z and Up reach the demo through the controller port"
    exit 0
fi

# The window shows the same picture as the headless runner: the demo's title rows
# (picture lines 8-92, the part that does not scroll) match the runner's screenshot
# but for the few pixels of the animated sprites over them.
[ "$mode" = picture ] || fail "unknown mode $mode"
runner=$5
"$runner" --frames 180 --screenshot "$work/runner.png" "$rom" >/dev/null ||
    fail "parvex-run could not make its screenshot"
/usr/bin/convert "$work/runner.png" -crop 512x170+0+16 +repage "$work/runner-title.png"
total=$((512 * 170))
# Pixels of the title rows that differ between the window and the runner's picture.
title_difference() {
    import -window "$wid" "$work/window.png" 2>/dev/null || { echo "$total"; return; }
    /usr/bin/convert "$work/window.png" -crop 512x170+0+16 +repage "$work/window-title.png"
    local differing
    differing=$(compare -metric AE "$work/window-title.png" "$work/runner-title.png" null: 2>&1 || true)
    echo "${differing%% *}"
}
shows_title() {
    differing=$(title_difference)
    [ "$differing" -lt $((total / 20)) ]
}
# The demo draws its title within its first frames; each look takes a while, and
# the sanitizers on a busy machine slow the program, hence a deadline of its own.
deadline=$((SECONDS + 30))
until shows_title; do
    [ "$SECONDS" -lt "$deadline" ] ||
        fail "$differing of the $total pixels of the title rows differ between the window and parvex-run"
    running || fail "the program ended"
    sleep 0.2
done
echo "PASS: the window shows the demo's title picture ($differing of $total title pixels differ, animated sprites)"
