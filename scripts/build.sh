#!/usr/bin/env bash
# Configures and builds one build directory: the steps every script and CI share.
#   scripts/build.sh BUILD_DIR [CMAKE_OPTION...] [-- TARGET...]
# Installs what is missing first: the player's packages, and the test tools unless
# the build has -DPARVEX_TESTS=OFF (SKIP_DEPS=1 leaves the system alone). Without
# targets it builds everything the configuration enables. QUIET=1 shows only errors.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ]; then
    echo "usage: scripts/build.sh BUILD_DIR [CMAKE_OPTION...] [-- TARGET...]" >&2
    exit 2
fi
build="$1"
shift
options=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    options+=("$1")
    shift
done
[ $# -gt 0 ] && shift
targets=()
for target in "$@"; do
    targets+=(--target "$target")
done

needs=tests
for option in "${options[@]}"; do
    case "$option" in
        -DPARVEX_TESTS=OFF) needs=player ;;
        -DPARVEX_TESTS=ON) needs=tests ;;
    esac
done
[ "${SKIP_DEPS:-}" = 1 ] || ./scripts/deps.sh "$needs"
echo "Building $build${options[*]:+ (${options[*]})}"
cmake -S . -B "$build" "${options[@]}" > /dev/null
if [ "${QUIET:-}" = 1 ]; then
    cmake --build "$build" -j"$(nproc)" "${targets[@]}" > /dev/null
else
    cmake --build "$build" -j"$(nproc)" "${targets[@]}"
fi
