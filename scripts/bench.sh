#!/usr/bin/env bash
# Builds an optimised headless runner and prints its speed on the demo cartridge and
# on the public nestest cartridge: frames per second with full picture and sound work.
set -euo pipefail
cd "$(dirname "$0")/.."

QUIET=1 ./scripts/build.sh build-release -DCMAKE_BUILD_TYPE=Release -DPARVEX_TESTS=OFF -- parvex-run demo

frames="${1:-2000}"
echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
for cartridge in build-release/roms/demo.nes ../shared/testroms/nestest.nes; do
    if [ -f "$cartridge" ]; then
        build-release/parvex-run --bench --frames "$frames" "$cartridge" | grep -v -e '^\*' -e 'SOFT RESET'
    else
        echo "skipped: $cartridge not found"
    fi
done
