#!/usr/bin/env bash
# Makes the Python side of a build folder the way a user's pip would: BUILD_DIR/venv (a
# venv of the python3 on PATH, or $PARVEX_VENV_PYTHON), the wheel `pip wheel .` makes in
# BUILD_DIR/dist (compiled in BUILD_DIR/wheel-build, so a second run only recompiles what
# changed), installed into the venv with its test extras (pytest, Gymnasium, Ray, mypy,
# Pillow). The venv stays between runs; pip leaves what is already installed alone.
#   scripts/python-venv.sh BUILD_DIR      prints the wheel's path (and nothing else) on stdout
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ne 1 ]; then
    echo "usage: scripts/python-venv.sh BUILD_DIR" >&2
    exit 2
fi
build="$1"
venv="$build/venv"
base="${PARVEX_VENV_PYTHON:-python3}"

if ! "$venv/bin/python" -c 'import sys' 2> /dev/null; then
    if ! "$base" -c 'import sys, venv; sys.exit(sys.version_info < (3, 9))' 2> /dev/null; then
        echo "$base is not a Python 3.9 or newer with venv: set PARVEX_VENV_PYTHON" >&2
        exit 1
    fi
    echo "Making $venv with $("$base" --version)" >&2
    rm -rf "$venv"
    "$base" -m venv "$venv"
    "$venv/bin/python" -m pip install -q --upgrade pip >&2
fi
pip=("$venv/bin/python" -m pip --disable-pip-version-check)

# pyproject.toml's build requirements: the wheel is built in this venv (no isolation) so
# that its CMake folder can be kept.
"${pip[@]}" install -q "scikit-build-core>=0.10" "pybind11>=2.10" >&2
echo "Building the wheel in $build/dist" >&2
rm -rf "$build/dist"
"${pip[@]}" wheel -q --no-build-isolation --no-deps -C build-dir="$build/wheel-build" -w "$build/dist" . >&2
wheel=$(ls "$build"/dist/parvex-*.whl)
"${pip[@]}" install -q --force-reinstall --no-deps "$wheel" >&2
"${pip[@]}" install -q "$wheel[test]" >&2
echo "$wheel"
