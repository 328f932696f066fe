#!/usr/bin/env bash
# The real player on a virtual 1024x768 X display with no window manager: how it ends,
# its pause and its gamepads.
#   close:    `xdotool windowclose` destroys the window from outside: exit 0 within 1 s,
#             nothing on standard error.
#   wmclose:  the window manager's close request (WM_DELETE_WINDOW): the same.
#   sigterm:  SIGTERM: exit 143, nothing on standard error.
#   sigint:   SIGINT: exit 130, nothing on standard error.
#   pause:    P freezes the picture (two screenshots equal) while Alt+Enter and F1 still
#             work; Pause resumes and the picture moves again; closing while paused ends it.
#   gamepad:  a virtual gamepad (PARVEX_TEST_GAMEPAD) plugged in, pressed and pulled out:
#             the demo's top strip shows the buttons as the console's pad would give them.
#   states:   F5 saves beside the cartridge, F7 loads the same machine back (saved again
#             at once, the file is byte for byte the first), a truncated file is refused.
#   keys:     a settings file binds port 1's A to Q: Q drives the port and Z no longer
#             does; its bad line is reported on standard error with its line number.
#   message:  paused, the window shows "Paused" in its corner; F12's PNG of the same
#             frame has no message and is the runner's screenshot of as many frames.
#   record:   --record while playing (buttons, a reset, a pause); parvex-run replays the
#             recording to the very frame F12 took.
# Usage: x11_player_test.sh MODE <parvex> <demo.nes> <window_close_request> <parvex-run>
set -euo pipefail
# shellcheck source=x11_checks.sh
source "$(dirname "$0")/x11_checks.sh"

mode=$1
parvex=$2
rom=$3
close_request=$4
runner=$5

run_under_xvfb "xdotool xwininfo import compare" "$0" "$@"

work=$(mktemp -d)
export ALSOFT_DRIVERS=null
# The link-order check would refuse stdbuf's preloaded library. Leaks are checked
# where the program ends by itself.
export ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0
export PARVEX_TEST_GAMEPAD=$work/gamepad
# The player's own settings and data folders, away from the person running the tests.
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
# The state file goes beside the cartridge: a copy in the test's own directory.
cp "$rom" "$work/game.nes"
rom=$work/game.nes
options=()
if [ "$mode" = keys ]; then
    mkdir -p "$XDG_CONFIG_HOME/parvex"
    printf '[port1]\na = Q\nb = Zed\n' >"$XDG_CONFIG_HOME/parvex/parvex.ini"
fi
[ "$mode" = record ] && options=(--record "$work/played.txt")
# Line-buffered standard output, so each message is in the file when it is printed.
stdbuf -oL "$parvex" "${options[@]}" "$rom" >"$work/stdout" 2>"$work/stderr" &
pid=$!
cleanup() {
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT




find_window() {
    running || fail "the program ended"
    wid=$(xdotool search --onlyvisible --name '^Drumlin render window$' 2>/dev/null | head -n1 || true)
    [ -n "$wid" ]
}

resets() { grep -c '^SOFT RESET!$' "$work/stdout" || true; }
has_resets() { [ "$(resets)" -eq "$1" ]; }


shot() { import -window "$wid" "$work/$1.png" 2>/dev/null; }
# Pixels that differ between two screenshots, below the corner where the player's
# messages come and go.
differing() {
    local count
    /usr/bin/convert "$work/$1.png" -crop 512x380+0+100 +repage "$work/$1-below.png"
    /usr/bin/convert "$work/$2.png" -crop 512x380+0+100 +repage "$work/$2-below.png"
    count=$(compare -metric AE "$work/$1-below.png" "$work/$2-below.png" null: 2>&1 || true)
    echo "${count%% *}"
}
client_colour() {
    shot colour
    /usr/bin/convert "$work/colour.png" -format "%[hex:p{$1,$2}]" info: | tail -c 6
}
width() { xwininfo -id "$wid" 2>/dev/null | awk '/^ *Width:/ { print $2 }'; }

# Ends within `limit` seconds with `status` and nothing on standard error.
expect_end() {
    local status=$1 limit=$2 what=$3 started ended_status=0
    started=$(date +%s%N)
    for _ in $(seq $((limit * 20))); do
        running || break
        sleep 0.05
    done
    running && fail "$what: still running after $limit s"
    wait "$pid" || ended_status=$?
    local took=$((($(date +%s%N) - started) / 1000000))
    [ "$ended_status" -eq "$status" ] || fail "$what: exit status $ended_status, expected $status"
    [ ! -s "$work/stderr" ] || fail "$what: standard error is not empty"
    echo "PASS: $what: exit status $status after $took ms, nothing on standard error"
}

within 30 find_window || fail "no window captioned \"Drumlin render window\" appeared"
eventually has_resets 1 || fail "the power-on reset printed $(resets) reset banners, expected 1"
xdotool windowfocus --sync "$wid"
sleep 0.5

case "$mode" in
close)
    xdotool windowclose "$wid"
    expect_end 0 1 "window destroyed from outside"
    ;;
wmclose)
    "$close_request" "$wid" || fail "could not ask the window to close"
    expect_end 0 1 "the window manager's close"
    ;;
sigterm)
    kill -TERM "$pid"
    expect_end 143 1 "SIGTERM"
    ;;
sigint)
    kill -INT "$pid"
    expect_end 130 1 "SIGINT"
    ;;
pause)
    # The demo's playfield scrolls every frame.
    shot moving1
    sleep 0.3
    shot moving2
    [ "$(differing moving1 moving2)" -gt 0 ] || fail "the picture does not move before the pause"

    press p
    sleep 0.3
    shot paused1
    sleep 0.7
    shot paused2
    [ "$(differing paused1 paused2)" -eq 0 ] ||
        fail "$(differing paused1 paused2) pixels changed while paused"

    # The window answers while paused: Alt+Enter both ways, and F1 resets.
    press alt+Return
    eventually [ "$(width)" = 1024 ] || fail "Alt+Enter while paused left the window $(width) wide"
    press alt+Return
    eventually [ "$(width)" = 512 ] || fail "the second Alt+Enter while paused left it $(width) wide"
    press F1
    eventually has_resets 2 || fail "F1 while paused printed $(resets) reset banners, expected 2"
    sleep 0.3
    shot paused3
    sleep 0.3
    shot paused4
    [ "$(differing paused3 paused4)" -eq 0 ] || fail "the picture moved after F1 while paused"

    press Pause
    sleep 0.3
    shot resumed
    [ "$(differing paused4 resumed)" -gt 0 ] || fail "the picture does not move after Pause resumed"

    press p
    sleep 0.3
    xdotool windowclose "$wid"
    expect_end 0 1 "pause with P, Alt+Enter and F1 while paused, resume with Pause, close while paused"
    ;;
gamepad)
    # Colours of the demo's top strip for one held button, as parvex-run draws them.
    reference_colour() {
        echo "0 $1" >"$work/buttons.txt"
        "$runner" --frames 60 --input "$work/buttons.txt" --screenshot "$work/reference.png" "$rom" >/dev/null ||
            fail "parvex-run could not draw the reference"
        /usr/bin/convert "$work/reference.png" -format "%[hex:p{100,8}]" info: | tail -c 6
    }
    strip_is() { [ "$(client_colour 100 8)" = "$1" ]; }
    none=$(reference_colour -)
    eventually strip_is "$none" || fail "with no pad the strip is $(client_colour 100 8), expected $none"
    for step in east:a south:b up:up stick-up:up stick-left:left right:right; do
        words=${step%%:*}
        expected=$(reference_colour "${step#*:}")
        echo "$words" >"$work/gamepad"
        eventually strip_is "$expected" ||
            fail "with $words held on the pad the strip is $(client_colour 100 8), expected $expected (${step#*:})"
        : >"$work/gamepad"
        eventually strip_is "$none" || fail "after $words was let go the strip is $(client_colour 100 8)"
    done
    echo east >"$work/gamepad"
    eventually strip_is "$(reference_colour a)" || fail "east held again: $(client_colour 100 8)"
    rm "$work/gamepad"
    eventually strip_is "$none" || fail "the pad pulled out while held: the strip is $(client_colour 100 8)"
    echo "PASS: a virtual pad plugged in drives port 1: east=A, south=B, D-pad and stick; pulled out, nothing held"
    ;;
states)
    # The cartridge sits in the test's own directory, where its state file goes.
    state=$rom.state
    saved_to() { grep -c "^State saved to $state\$" "$work/stdout" || true; }
    loaded_from() { grep -c "^State loaded from $state\$" "$work/stdout" || true; }
    press p
    press F5
    eventually [ "$(saved_to)" -eq 1 ] || fail "F5 did not report \"State saved to $state\""
    [ -s "$state" ] || fail "F5 reported a save but $state is empty or missing"
    cp "$state" "$work/first.state"
    shot at_save
    # On for a while, then back: F7 loads what F5 saved, and saving again at once
    # writes the very same bytes.
    press p
    sleep 1
    press p
    shot later
    [ "$(differing at_save later)" -gt 0 ] || fail "the picture did not move between save and load"
    press F7
    eventually [ "$(loaded_from)" -eq 1 ] || fail "F7 did not report \"State loaded from $state\""
    press F5
    eventually [ "$(saved_to)" -eq 2 ] || fail "the second F5 did not report a save"
    cmp -s "$state" "$work/first.state" || fail "the machine F7 loaded is not the one F5 saved"
    # A damaged file is refused with its reason and the game runs on.
    head -c 100 "$work/first.state" >"$state"
    press p
    press F7
    eventually grep -q "^State not loaded: ." "$work/stdout" || fail "a truncated state was not refused"
    shot running1
    sleep 0.3
    shot running2
    [ "$(differing running1 running2)" -gt 0 ] || fail "the game stopped after the refused load"
    xdotool windowclose "$wid"
    expect_end 0 1 "F5 saves, F7 loads the same machine back, a truncated file is refused"
    grep "^State" "$work/stdout"
    ;;
keys)
    reference_colour() {
        echo "0 $1" >"$work/buttons.txt"
        "$runner" --frames 60 --input "$work/buttons.txt" --screenshot "$work/reference.png" "$rom" >/dev/null ||
            fail "parvex-run could not draw the reference"
        /usr/bin/convert "$work/reference.png" -format "%[hex:p{100,8}]" info: | tail -c 6
    }
    strip_is() { [ "$(client_colour 100 8)" = "$1" ]; }
    none=$(reference_colour -)
    with_a=$(reference_colour a)
    eventually strip_is "$none" || fail "with nothing held the strip is $(client_colour 100 8), expected $none"
    xdotool keydown q
    eventually strip_is "$with_a" || { xdotool keyup q; fail "Q held: the strip is $(client_colour 100 8), expected $with_a (A)"; }
    xdotool keyup q
    eventually strip_is "$none" || fail "after Q was let go the strip is $(client_colour 100 8)"
    xdotool keydown z
    sleep 0.5
    colour=$(client_colour 100 8)
    xdotool keyup z
    [ "$colour" = "$none" ] || fail "Z, no longer port 1's A, still drives it: the strip is $colour"
    xdotool windowclose "$wid"
    wait "$pid" || fail "the player ended with status $?"
    expected="parvex: $XDG_CONFIG_HOME/parvex/parvex.ini:3: unknown key 'Zed'"
    [ "$(cat "$work/stderr")" = "$expected" ] || fail "standard error is not the one warning '$expected'"
    echo "PASS: a settings file's key drives port 1 (Q as A, Z no more); its bad line: $expected"
    ;;
message)
    press p
    sleep 0.5
    shot paused
    press F12
    eventually grep -q "^Screenshot saved to " "$work/stdout" || fail "F12 did not report a screenshot"
    png=$(sed -n 's/^Screenshot saved to //p' "$work/stdout")
    [ -f "$png" ] || fail "F12 reported $png, which is not there"
    frames=${png%.png}
    frames=$((10#${frames##*.}))
    # The window and the PNG show the same frame; only the message's corner differs.
    /usr/bin/convert "$work/paused.png" -crop 200x40+0+0 +repage "$work/window-corner.png"
    /usr/bin/convert "$png" -crop 200x40+0+0 +repage "$work/png-corner.png"
    corner=$(compare -metric AE "$work/window-corner.png" "$work/png-corner.png" null: 2>&1 || true)
    [ "${corner%% *}" -gt 200 ] || fail "the window's corner shows no message (${corner%% *} pixels differ from the PNG)"
    /usr/bin/convert "$work/paused.png" -crop 512x440+0+40 +repage "$work/window-rest.png"
    /usr/bin/convert "$png" -crop 512x440+0+40 +repage "$work/png-rest.png"
    rest=$(compare -metric AE "$work/window-rest.png" "$work/png-rest.png" null: 2>&1 || true)
    [ "${rest%% *}" -eq 0 ] || fail "below the message the window and the PNG differ in ${rest%% *} pixels"
    "$runner" --frames "$frames" --screenshot "$work/runner.png" "$rom" >/dev/null || fail "parvex-run failed"
    cmp -s "$png" "$work/runner.png" || fail "F12's PNG is not parvex-run's screenshot of $frames frames"
    xdotool windowclose "$wid"
    expect_end 0 1 "paused: the message in the window's corner only; F12 wrote parvex-run's PNG of $frames frames"
    ;;
record)
    xdotool keydown z
    sleep 0.4
    xdotool keyup z
    xdotool keydown Right
    sleep 0.6
    press x
    xdotool keyup Right
    press F1
    sleep 0.3
    press p
    press F12
    eventually grep -q "^Screenshot saved to " "$work/stdout" || fail "F12 did not report a screenshot"
    png=$(sed -n 's/^Screenshot saved to //p' "$work/stdout")
    xdotool windowclose "$wid"
    expect_end 0 1 "played while recording"
    last=$(tail -n 1 "$work/played.txt")
    frames=$(echo "$last" | sed -n 's/^# \([0-9]*\) frames played.*/\1/p')
    [ -n "$frames" ] || fail "the recording's last line is not its summary: $last"
    [ "$png" = "$rom.$(printf %06d "$frames").png" ] || fail "F12 wrote $png, not the picture of the recording's end ($frames frames)"
    grep -q "^[0-9]* reset$" "$work/played.txt" || fail "the recording marks no reset"
    grep -q "^[0-9]* a$" "$work/played.txt" || fail "the recording holds no A"
    "$runner" --frames "$frames" --input "$work/played.txt" --screenshot "$work/replay.png" --hash "$rom" \
        >"$work/replay.txt" || fail "parvex-run could not replay the recording"
    cmp -s "$png" "$work/replay.png" || fail "the replay's frame $frames is not the one F12 took while playing"
    echo "PASS: the recording replays in parvex-run to the frame played ($frames frames, $(grep frame-hash "$work/replay.txt"))"
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
