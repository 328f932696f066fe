#!/usr/bin/env bash
# The player's picture in a window of any size, on a virtual 1024x768 X display with no
# window manager. Each capture is compared with parvex-run's screenshot of the demo,
# scaled to the place the picture should take, on the demo's title rows (console lines
# 8-92, which do not scroll; the few animated sprites over them may differ).
#   resize:     the window resized to 800x500: the picture 533x500, centred, black beside it.
#   fullscreen: Alt+Enter: the whole screen, the picture 819x768 at x 102, black bars; and back.
#   scale:      --scale 3: a 768x720 window showing the picture tripled.
#   help:       --help prints the usage and exits 0 without a window; a bad option exits 2.
# Usage: x11_picture_test.sh MODE <parvex> <demo.nes> <parvex-run>
# With PARVEX_KEEP_CAPTURES=DIR each accepted window capture is kept there, named
# MODE-PLACE.png, for a person to look at.
set -euo pipefail
# shellcheck source=x11_checks.sh
source "$(dirname "$0")/x11_checks.sh"

mode=$1
parvex=$2
rom=$3
runner=$4

run_under_xvfb "xdotool xwininfo import compare" "$0" "$@"

work=$(mktemp -d)
export ALSOFT_DRIVERS=null
export ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0
# The player's own settings and data folders, away from the person running the tests.
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
pid=
cleanup() {
    [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true
    [ -z "$pid" ] || wait "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
: >"$work/stdout"
: >"$work/stderr"

if [ "$mode" = help ]; then
    status=0
    "$parvex" --help >"$work/stdout" 2>"$work/stderr" || status=$?
    [ "$status" -eq 0 ] || fail "--help: exit status $status"
    grep -q '^Usage: parvex \[OPTION\]... CARTRIDGE.nes$' "$work/stdout" || fail "--help printed no usage line"
    grep -q -- '--record FILE' "$work/stdout" || fail "--help does not describe --record"
    [ ! -s "$work/stderr" ] || fail "--help wrote to standard error"
    ! xdotool search --name '^Drumlin render window$' >/dev/null 2>&1 || fail "--help opened a window"
    [ ! -e "$XDG_CONFIG_HOME" ] || fail "--help wrote the settings file"
    status=0
    "$parvex" --scale 0 "$rom" >"$work/stdout" 2>"$work/stderr" || status=$?
    [ "$status" -eq 2 ] || fail "--scale 0: exit status $status, expected 2"
    [ "$(cat "$work/stderr")" = "parvex: option '--scale' takes a whole number from 1 to 16, not '0'
Try 'parvex --help'." ] || fail "--scale 0: standard error is not the usage error"
    [ ! -s "$work/stdout" ] || fail "--scale 0 printed on standard output"
    echo "PASS: --help prints the usage and exits 0 with no window; a bad --scale is a usage error (status 2)"
    exit 0
fi

options=()
[ "$mode" = scale ] && options=(--scale 3)
stdbuf -oL "$parvex" "${options[@]}" "$rom" >"$work/stdout" 2>"$work/stderr" &
pid=$!

find_window() {
    running || fail "the program ended"
    wid=$(xdotool search --onlyvisible --name '^Drumlin render window$' 2>/dev/null | head -n1 || true)
    [ -n "$wid" ]
}
# WIDTHxHEIGHT+X+Y of the client area.
geometry() {
    xwininfo -id "$wid" 2>/dev/null | awk '
        /Absolute upper-left X:/ { x = $4 }
        /Absolute upper-left Y:/ { y = $4 }
        /^ *Width:/ { w = $2 }
        /^ *Height:/ { h = $2 }
        END { print w "x" h "+" x "+" y }'
}
has_geometry() { [ "$(geometry)" = "$1" ]; }

"$runner" --frames 180 --screenshot "$work/runner.png" "$rom" >/dev/null || fail "parvex-run could not make its screenshot"

# Pixels of the title rows that differ between the window and the runner's picture
# scaled to PLACE (WIDTHxHEIGHT+X+Y in the window); the title rows are picture rows
# 16-185 of 480.
title_difference() {
    local place=$1 width height x y top rows
    width=${place%%x*}
    height=${place#*x}
    height=${height%%+*}
    x=$(echo "$place" | cut -d+ -f2)
    y=$(echo "$place" | cut -d+ -f3)
    top=$((16 * height / 480 + 1))
    rows=$((170 * height / 480 - 2))
    /usr/bin/convert "$work/runner.png" -filter point -resize "${width}x${height}!" \
        -crop "${width}x${rows}+0+${top}" +repage "$work/expected.png"
    import -window "$wid" "$work/window.png" 2>/dev/null || { echo 999999; return; }
    /usr/bin/convert "$work/window.png" -crop "${width}x${rows}+$((x))+$((y + top))" +repage "$work/seen.png"
    local count
    count=$(compare -metric AE -fuzz 5% "$work/seen.png" "$work/expected.png" null: 2>&1 || true)
    echo "${count%% *}"
}
# The window shows the picture at PLACE: at most 5% of the title pixels differ.
shows_picture_at() {
    local place=$1 width height
    width=${place%%x*}
    height=${place#*x}
    height=${height%%+*}
    differing=$(title_difference "$place")
    [ "$differing" -lt $((width * 170 * height / 480 / 20)) ]
}
expect_picture_at() {
    local deadline=$((SECONDS + 30))
    until shows_picture_at "$1"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "$2: $differing title pixels differ from the runner's picture at $1"
        running || fail "the program ended"
        sleep 0.2
    done
    [ -z "${PARVEX_KEEP_CAPTURES:-}" ] || cp "$work/window.png" "$PARVEX_KEEP_CAPTURES/$mode-$1.png"
}
# The colour (RRGGBB) at a place in the client area.
client_colour() {
    import -window "$wid" "$work/colour.png" 2>/dev/null
    /usr/bin/convert "$work/colour.png" -format "%[hex:p{$1,$2}]" info: | tail -c 6
}
expect_black_at() {
    local colour
    colour=$(client_colour "$1" "$2")
    [ "$colour" = 000000 ] || fail "$3: ($1, $2) is $colour, expected black"
}

within 30 find_window || fail "no window captioned \"Drumlin render window\" appeared"
xdotool windowfocus --sync "$wid"

case "$mode" in
resize)
    within 30 has_geometry 512x480+256+144 || fail "at start: the client area is $(geometry)"
    expect_picture_at 512x480+0+0 "the window as it opens"
    xdotool windowsize "$wid" 800 500
    within 10 has_geometry 800x500+256+144 || fail "after resizing: the client area is $(geometry)"
    expect_picture_at 533x500+133+0 "resized to 800x500"
    echo "resized to 800x500: $differing title pixels differ"
    expect_black_at 60 250 "left of the picture"
    expect_black_at 740 250 "right of the picture"
    cp "$work/window.png" "$work/capture.png"
    xdotool windowsize "$wid" 300 400
    within 10 has_geometry 300x400+256+144 || fail "after shrinking: the client area is $(geometry)"
    expect_picture_at 300x281+0+59 "shrunk to 300x400"
    expect_black_at 150 20 "above the picture"
    echo "PASS: resized, the picture keeps its shape at the largest size that fits, centred on black"
    ;;
fullscreen)
    within 30 has_geometry 512x480+256+144 || fail "at start: the client area is $(geometry)"
    press alt+Return
    within 10 has_geometry 1024x768+0+0 || fail "after Alt+Enter: the client area is $(geometry)"
    expect_picture_at 819x768+102+0 "full screen"
    expect_black_at 50 384 "left of the picture"
    expect_black_at 970 384 "right of the picture"
    press alt+Return
    within 10 has_geometry 512x480+256+144 || fail "after the second Alt+Enter: the client area is $(geometry)"
    expect_picture_at 512x480+0+0 "back in the window"
    echo "PASS: Alt+Enter fills the screen with the picture scaled (819x768) and centred, and comes back"
    ;;
scale)
    within 30 has_geometry 768x720+128+24 || fail "--scale 3: the client area is $(geometry), expected 768x720+128+24"
    expect_picture_at 768x720+0+0 "--scale 3"
    echo "PASS: --scale 3 opens a 768x720 window showing the picture tripled"
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
