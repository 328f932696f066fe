#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UBSan and runs the whole test suite, then
# builds the Python module (outside the sanitizers, whose runtime Python would have to
# preload) as pip does and as a CMake build does, and runs its tests with pytest.
set -euo pipefail
cd "$(dirname "$0")/.."

# The test tools (a virtual X display, xdotool, sox, pytest, ...) besides the build's packages.
./scripts/deps.sh tests
SKIP_DEPS=1 ./scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DPARVEX_SANITIZE=ON -DPARVEX_PYTHON=OFF

echo "Running the test suite"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --test-dir build-asan --output-on-failure -j"$(nproc)" "$@"

# The Python part. build-python holds the runner and the cartridges the Python tests
# compare with, and the module built for Debian's interpreter (PYTHONPATH=build-python/python),
# whose route a few tests keep checking; build-python/venv has the wheel pip makes
# installed with Gymnasium, Ray, pytest and mypy, and runs every Python test.
debian_python="${PARVEX_PYTHON3:-/usr/bin/python3}"
SKIP_DEPS=1 QUIET=1 ./scripts/build.sh build-python -DCMAKE_BUILD_TYPE=Release -DPARVEX_TESTS=OFF -DPARVEX_PLAYER=OFF \
    -DPARVEX_PYTHON=ON -DPython3_EXECUTABLE="$debian_python"
wheel=$(./scripts/python-venv.sh build-python)

echo "Running the Python tests (the wheel in build-python/venv)"
PARVEX_BUILD_DIR="$PWD/build-python" PARVEX_INSTALLED=1 PARVEX_WHEEL="$PWD/$wheel" \
    build-python/venv/bin/python -m pytest -q -p no:cacheprovider tests/python
echo "Running the Python tests of the console with Debian's interpreter (PYTHONPATH=build-python/python)"
PARVEX_BUILD_DIR="$PWD/build-python" "$debian_python" -m pytest -q -p no:cacheprovider \
    tests/python/test_console.py tests/python/test_runner_parity.py tests/python/test_failures.py
