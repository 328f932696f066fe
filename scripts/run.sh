#!/usr/bin/env bash
# Builds both programs, the player build/parvex and the headless runner
# build/parvex-run, and the Python module in build/python where pybind11 and NumPy are
# installed (Debian's, for /usr/bin/python3), and plays the given cartridge image, or the
# bundled demo.
#   scripts/run.sh [cartridge.nes]    (a relative path is taken from where it was run)
set -euo pipefail
cartridge="${1:-}"
if [ -n "$cartridge" ] && [ "${cartridge#/}" = "$cartridge" ]; then
    cartridge="$PWD/$cartridge"
fi
cd "$(dirname "$0")/.."

./scripts/build.sh build -DCMAKE_BUILD_TYPE=Release -DPARVEX_TESTS=OFF -- parvex parvex-run demo python-module

cartridge="${cartridge:-build/roms/demo.nes}"
echo "Running build/parvex $cartridge"
exec build/parvex "$cartridge"
