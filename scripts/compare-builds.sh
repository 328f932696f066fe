#!/usr/bin/env bash
# Runs scripts/fingerprints.sh with every given build's runner on the same
# cartridges and fails when any two builds print different lines: the compilers,
# optimisation levels, sanitizers and picture paths must all emulate the same machine.
#   scripts/compare-builds.sh CARTRIDGE_DIR BUILD_DIR...
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 2 ]; then
    echo "usage: scripts/compare-builds.sh CARTRIDGE_DIR BUILD_DIR..." >&2
    exit 2
fi
cartridges="$1"
shift
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

reference=""
failed=0
for build in "$@"; do
    lines="$work/$(echo "$build" | tr / _).txt"
    started=$SECONDS
    ./scripts/fingerprints.sh "$build" 300 "$cartridges" > "$lines"
    echo "$build: $(wc -l < "$lines") lines in $((SECONDS - started)) s"
    if [ -z "$reference" ]; then
        reference="$lines"
        reference_build="$build"
    elif ! diff -u --label "$reference_build" --label "$build" "$reference" "$lines"; then
        failed=1
    fi
done
if [ "$failed" -ne 0 ]; then
    echo "FAIL: the builds above do not emulate the same machine"
    exit 1
fi
echo "PASS: $# builds give the same exit status, frame hash, WAV and output for every cartridge"
