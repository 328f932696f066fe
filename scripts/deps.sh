#!/usr/bin/env bash
# Installs the Debian packages a build needs, when any is missing.
#   scripts/deps.sh [player|tests]
# player (the default): what building and playing needs; tests: that and the test
# tools. Without root it uses sudo; with neither it prints the command to run as root
# and fails.
set -euo pipefail

player_packages=(cmake g++ make pkg-config libsdl2-dev libopenal-dev libinih-dev cc65 libstb-dev)
test_packages=(libgtest-dev xvfb xauth x11-utils xdotool imagemagick sox time
               pybind11-dev python3-pybind11 python3-numpy python3-pytest python3-venv)

case "${1:-player}" in
    player) packages=("${player_packages[@]}") ;;
    tests) packages=("${player_packages[@]}" "${test_packages[@]}") ;;
    *)
        echo "usage: scripts/deps.sh [player|tests]" >&2
        exit 2
        ;;
esac

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo > /dev/null; then
        echo "scripts/deps.sh: these Debian packages are missing: ${missing[*]}" >&2
        echo "Installing them needs root, and there is no sudo here. As root, run:" >&2
        echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
        echo "then run this command again." >&2
        exit 1
    fi
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get -o DPkg::Lock::Timeout=600 update -q
$sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q "${missing[@]}"
