#!/usr/bin/env bash
# Builds the core, parvex-run and the core tests with -DPARVEX_PLAYER=OFF and runs
# those tests, on a system from which SDL2, OpenAL and X11 have been taken away:
# their headers, libraries, CMake and pkg-config files are hidden in a private
# mount namespace (an overlay with whiteouts over /usr), so the build sees the
# machine a headless server would be. Needs root (CI runs as root).
#   scripts/core-only.sh [BUILD_DIR [CMAKE_OPTION...]]     (default build-core)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-core}"
[ $# -gt 0 ] && shift

if [ -z "${PARVEX_HIDDEN_PLAYER_DEPS:-}" ]; then
    if [ "$(id -u)" -ne 0 ] || ! command -v unshare > /dev/null; then
        echo "core-only.sh: needs root and unshare to hide SDL2, OpenAL and X11 in a mount namespace" >&2
        exit 1
    fi
    # Installed outside: inside, dpkg would see the hidden packages as present anyway.
    ./scripts/deps.sh tests
    export PARVEX_HIDDEN_PLAYER_DEPS=1
    exec unshare --mount --propagation private bash "$0" "$build" "$@"
fi

# Inside the namespace: a whiteout layer (character devices 0/0) over /usr.
layer="$(mktemp -d)"
mount -t tmpfs parvex-hide "$layer"
trap 'umount -l /usr 2> /dev/null; umount -l "$layer"; rmdir "$layer"' EXIT
mkdir "$layer/usr"
hidden=0
whiteout() {
    local path="$1"
    mkdir -p "$layer/usr/$(dirname "${path#/usr/}")"
    mknod "$layer/usr/${path#/usr/}" c 0 0
    hidden=$((hidden + 1))
}
for dir in /usr/include/SDL2 /usr/include/AL /usr/include/X11; do
    [ -e "$dir" ] && whiteout "$dir"
done
while IFS= read -r -d '' path; do
    whiteout "$path"
done < <(find /usr/lib /usr/local/lib /usr/bin -maxdepth 4 \
    \( -iname 'libSDL2*' -o -iname 'libopenal*' -o -iname 'libX11*' -o -iname 'sdl2*.pc' \
       -o -iname 'openal*.pc' -o -iname 'x11*.pc' -o -iname 'sdl2-config' \
       -o \( -path '*/cmake/*' \( -iname 'SDL2*' -o -iname 'OpenAL*' \) \) \) \
    -prune -print0 2> /dev/null)
mount -t overlay parvex-hide -o "lowerdir=$layer/usr:/usr" /usr

# The hiding itself is checked, or the build below would prove nothing.
for file in /usr/include/SDL2/SDL.h /usr/include/AL/al.h /usr/include/X11/Xlib.h; do
    if [ -e "$file" ]; then
        echo "core-only.sh: $file is still visible" >&2
        exit 1
    fi
done
if find /usr/lib -iname 'libSDL2*' -o -iname 'libopenal*' -o -iname 'libX11*' 2> /dev/null | grep -q .; then
    echo "core-only.sh: SDL2, OpenAL or X11 libraries are still visible" >&2
    exit 1
fi
echo "Hidden: SDL2, OpenAL and X11 headers and libraries ($hidden paths)"

SKIP_DEPS=1 ./scripts/build.sh "$build" -DCMAKE_BUILD_TYPE=Debug -DPARVEX_PLAYER=OFF -DPARVEX_TESTS=ON \
    "$@"
if [ -e "$build/parvex" ]; then
    echo "core-only.sh: $build/parvex exists, but the player is off" >&2
    exit 1
fi
echo "Running the core tests"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
