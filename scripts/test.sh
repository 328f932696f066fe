#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UBSan and runs the whole test suite, then
# builds the Python module (outside the sanitizers, whose runtime Python would have to
# preload) and runs its tests with pytest.
set -euo pipefail
cd "$(dirname "$0")/.."

# The test tools (a virtual X display, xdotool, sox, pytest, ...) besides the build's packages.
./scripts/deps.sh tests
SKIP_DEPS=1 ./scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DPARVEX_SANITIZE=ON -DPARVEX_PYTHON=OFF

echo "Running the test suite"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --test-dir build-asan --output-on-failure -j"$(nproc)" "$@"

# Debian's interpreter, which Debian's pybind11, NumPy and pytest belong to.
python="${PARVEX_PYTHON3:-/usr/bin/python3}"
SKIP_DEPS=1 QUIET=1 ./scripts/build.sh build-python -DCMAKE_BUILD_TYPE=Release -DPARVEX_TESTS=OFF -DPARVEX_PLAYER=OFF \
    -DPARVEX_PYTHON=ON -DPython3_EXECUTABLE="$python"

echo "Running the Python tests"
PARVEX_BUILD_DIR="$PWD/build-python" "$python" -m pytest -q -p no:cacheprovider tests/python
