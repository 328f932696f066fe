#!/usr/bin/env bash
# Builds the optimised runner and, as pip does, the Python module in a venv with Gymnasium
# (scripts/python-venv.sh), and prints the module's speed: a Python loop stepping one frame
# at a time with a fresh observation each step, against parvex-run --bench on the same
# cartridge in the same run; a VectorConsole on one thread and on one per core; 8
# environments in one VectorEnv against 8 in Gymnasium's AsyncVectorEnv processes; N
# consoles in N processes against one; with valgrind, the instructions a frame takes in the
# runner and in the loop. Other work on the machine skews the figures: the
# load average is printed with them.
#   scripts/python-bench.sh [CARTRIDGE] [FRAMES]
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/deps.sh tests
echo "Building build-release (optimised) and its venv"
SKIP_DEPS=1 QUIET=1 ./scripts/build.sh build-release -DCMAKE_BUILD_TYPE=Release -DPARVEX_TESTS=OFF -- parvex-run demo
./scripts/python-venv.sh build-release > /dev/null

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
build-release/venv/bin/python scripts/python_bench.py --build build-release \
    --cartridge "${1:-build-release/roms/demo.nes}" --frames "${2:-1000}"
