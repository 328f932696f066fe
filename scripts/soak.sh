#!/usr/bin/env bash
# Runs the demo cartridge 100,000 frames headless (about half an hour of play) with an
# optimised runner and shows the peak resident memory does not grow after the first frames,
# once without and once with a WAV recording of the whole run.
set -euo pipefail
cd "$(dirname "$0")/.."

QUIET=1 ./scripts/build.sh build-release -DCMAKE_BUILD_TYPE=Release -DPARVEX_TESTS=OFF -- parvex-run demo
frames="${1:-100000}"
wav="$(mktemp --suffix=.wav)"
trap 'rm -f "$wav"' EXIT
bash tests/robustness/memory_flat.sh build-release/parvex-run build-release/roms/demo.nes 1000 "$frames"
echo "The same with every sample recorded (--wav streams to $wav)"
bash tests/robustness/memory_flat.sh build-release/parvex-run build-release/roms/demo.nes 1000 "$frames" --wav "$wav"
echo "WAV of $frames frames: $(stat -c %s "$wav") bytes"
