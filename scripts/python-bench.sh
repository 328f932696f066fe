#!/usr/bin/env bash
# Builds the optimised runner and Python module and prints the module's speed: a Python
# loop stepping one frame at a time with a fresh observation each step, against
# parvex-run --bench on the same cartridge in the same run, and N consoles in N
# processes against one. Other work on the machine skews the figures: the load average
# is printed with them.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/deps.sh tests
python="${PARVEX_PYTHON3:-/usr/bin/python3}"
echo "Building build-release (optimised, with the Python module)"
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DPARVEX_TESTS=OFF -DPARVEX_PYTHON=ON \
      -DPython3_EXECUTABLE="$python" > /dev/null
cmake --build build-release -j"$(nproc)" --target parvex-run parvex_python demo > /dev/null

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
"$python" scripts/python_bench.py --build build-release --cartridge "${1:-build-release/roms/demo.nes}" \
    --frames "${2:-1000}"
