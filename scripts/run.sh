#!/usr/bin/env bash
# Builds the emulator and runs it on the given cartridge image, or on the bundled demo.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/deps.sh
echo "Building build/parvex"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPARVEX_TESTS=OFF > /dev/null
cmake --build build -j"$(nproc)" --target parvex demo

cartridge="${1:-build/roms/demo.nes}"
echo "Running build/parvex $cartridge"
exec build/parvex "$cartridge"
