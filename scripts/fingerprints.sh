#!/usr/bin/env bash
# Prints one line per cartridge with what a headless run of it produces: the exit
# status, the frame hash, and checksums of the WAV and of standard output, with and
# without a button script; plus the first instructions of the nestest trace. Two
# builds that emulate the same machine print the same lines.
#   scripts/fingerprints.sh BUILD_DIR [FRAMES]
set -euo pipefail
build="$1"
frames="${2:-300}"
runner="$build/parvex-run"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
root="$(cd "$(dirname "$0")/.." && pwd)"

cat > "$work/buttons.txt" <<'SCRIPT'
0 -
30 start
40 right+a
90 2:left+b
120 up+select
150 -
200 down+b
210 2:a
SCRIPT

mapfile -t cartridges < <(find "$build/roms" "$build/tests" -name '*.nes' | sort)
cartridges+=("$root"/tests/robustness/cases/*.nes)
[ -f "$root/../shared/testroms/nestest.nes" ] && cartridges+=("$root/../shared/testroms/nestest.nes")

for cartridge in "${cartridges[@]}"; do
    name="${cartridge#"$build"/}"
    name="${name#"$root"/}"
    for script in none buttons; do
        input=()
        [ "$script" = buttons ] && input=(--input "$work/buttons.txt")
        status=0
        "$runner" --frames "$frames" --hash --wav "$work/out.wav" "${input[@]}" "$cartridge" \
            > "$work/stdout" 2> "$work/stderr" || status=$?
        hash="$(grep -o 'frame-hash [0-9a-f]*' "$work/stdout" || echo 'frame-hash none')"
        wav="$( [ -f "$work/out.wav" ] && md5sum < "$work/out.wav" | cut -c1-12 || echo none)"
        out="$(md5sum < "$work/stdout" | cut -c1-12)"
        echo "$name $script status=$status $hash wav=$wav stdout=$out"
        rm -f "$work/out.wav"
    done
done
if [ -f "$root/../shared/testroms/nestest.nes" ]; then
    "$runner" --trace "$work/trace.txt" --start-pc C000 --status 24 --instructions 5003 \
        "$root/../shared/testroms/nestest.nes" > /dev/null
    echo "nestest trace=$(md5sum < "$work/trace.txt" | cut -c1-12)"
fi
