#!/usr/bin/env bash
# Runs the demo cartridge 100,000 frames headless (about half an hour of play) with an
# optimised runner and shows the peak resident memory does not grow after the first frames.
set -euo pipefail
cd "$(dirname "$0")/.."

QUIET=1 ./scripts/build.sh build-release -DCMAKE_BUILD_TYPE=Release -DPARVEX_TESTS=OFF -- parvex-run demo
bash tests/robustness/memory_flat.sh build-release/parvex-run build-release/roms/demo.nes 1000 "${1:-100000}"
