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
SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=no-such-backend ASAN_OPTIONS=detect_leaks=0 \
    "$binary" "$rom" > "$work/stdout" 2> "$work/stderr" &
pid=$!
sleep 2
if ! kill "$pid" 2> /dev/null; then
    echo "FAIL: the program ended without a sound device:"
    cat "$work/stdout" "$work/stderr"
    exit 1
fi
wait "$pid" || true
count=$(grep -c -x "Error initializing sound device context!" "$work/stdout" || true)
if [ "$count" != 1 ]; then
    echo "FAIL: the sound device message came $count times, expected once:"
    cat "$work/stdout"
    exit 1
fi
echo "PASS: the message once, and the emulator ran on"
