#!/usr/bin/env bash
# Runs the real program where OpenAL Soft can open no device: the message comes once,
# and the emulator runs on without sound.
# Usage: no_device.sh <parvex binary> <demo.nes> <work directory>
set -euo pipefail

binary=$1
rom=$2
work=$3
mkdir -p "$work"
cd "$work"
unset ALSOFT_CONF
# The player's own settings and data folders, away from the person running the tests.
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=no-such-backend ASAN_OPTIONS=detect_leaks=0 \
    "$binary" "$rom" > "$work/stdout" 2> "$work/stderr" &
pid=$!
trap 'kill "$pid" 2> /dev/null || true' EXIT

running() { kill -0 "$pid" 2> /dev/null; }
fail() {
    echo "FAIL: $*"
    cat "$work/stdout" "$work/stderr"
    exit 1
}

# The sound device is opened as the machine is built, before its power-on reset: the
# reset banner after the message shows the program went on without sound. Start-up
# under the sanitizers on a busy machine can take a while, hence the long deadline.
started() {
    awk '/^Error initializing sound device context!$/ { message = 1 }
         message && /^SOFT RESET!$/ { found = 1 }
         END { exit !found }' "$work/stdout"
}
for attempt in $(seq 300); do
    started && break
    running || fail "the program ended without a sound device:"
    sleep 0.1
done
started || fail "no sound device message followed by the reset banner within 30 s:"

# Then it keeps running frame after frame (a second of them at 60 per second),
# without a second message.
for attempt in $(seq 10); do
    running || fail "the program ended after the sound device message:"
    sleep 0.1
done
kill "$pid"
wait "$pid" || true
count=$(grep -c -x "Error initializing sound device context!" "$work/stdout" || true)
if [ "$count" != 1 ]; then
    echo "FAIL: the sound device message came $count times, expected once:"
    cat "$work/stdout"
    exit 1
fi
echo "PASS: the message once, and the emulator ran on"
