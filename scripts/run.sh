#!/usr/bin/env bash
# Builds both programs, the player build/parvex and the headless runner
# build/parvex-run, and the Python module in build/python where pybind11 and NumPy are
# installed (Debian's, for /usr/bin/python3), and plays the given cartridge image, or the
# bundled demo.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/build.sh build -DCMAKE_BUILD_TYPE=Release -DPARVEX_TESTS=OFF -- parvex parvex-run demo python-module

cartridge="${1:-build/roms/demo.nes}"
echo "Running build/parvex $cartridge"
exec build/parvex "$cartridge"
