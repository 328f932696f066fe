#!/usr/bin/env bash
# Prints one line per cartridge with what a headless run of it produces: the exit
# status, the frame hash, and checksums of the WAV and of standard output, with and
# without a button script; plus the first instructions of the nestest trace. Two
# builds that emulate the same machine print the same lines.
#   scripts/fingerprints.sh BUILD_DIR [FRAMES [CARTRIDGE_DIR]]
# The cartridges: every image the build in CARTRIDGE_DIR assembles (listed in its
# cartridges.txt; a build with the tests on; default BUILD_DIR), the hostile cases
# and, when it is there, ../shared/testroms/nestest.nes. Runs go in parallel.
set -euo pipefail
build="$1"
frames="${2:-300}"
# Absolute, as in cartridges.txt: names are printed relative to it.
cartridge_dir="$(cd "${3:-$build}" && pwd)"
runner="$build/parvex-run"
root="$(cd "$(dirname "$0")/.." && pwd)"
nestest="$root/../shared/testroms/nestest.nes"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if [ ! -x "$runner" ]; then
    echo "fingerprints.sh: no runner at $runner" >&2
    exit 2
fi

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

if [ -f "$cartridge_dir/cartridges.txt" ]; then
    mapfile -t cartridges < <(sort "$cartridge_dir/cartridges.txt")
else  # a build from before the list was written
    mapfile -t cartridges < <(find "$cartridge_dir/roms" "$cartridge_dir/tests" -name '*.nes' 2> /dev/null | sort)
fi
if [ ${#cartridges[@]} -eq 0 ]; then
    echo "fingerprints.sh: no assembled cartridges under $cartridge_dir" >&2
    exit 2
fi
cartridges+=("$root"/tests/robustness/cases/*.nes)
[ -f "$nestest" ] && cartridges+=("$nestest")

# fingerprint INDEX CARTRIDGE: its two lines into $work/INDEX.
fingerprint() {
    local index="$1" cartridge="$2" name script status hash wav out
    local dir="$work/run$index"
    mkdir "$dir"
    name="${cartridge#"$cartridge_dir"/}"
    name="${name#"$root"/}"
    for script in none buttons; do
        local input=()
        [ "$script" = buttons ] && input=(--input "$work/buttons.txt")
        status=0
        "$runner" --frames "$frames" --hash --wav "$dir/out.wav" "${input[@]}" "$cartridge" \
            > "$dir/stdout" 2> "$dir/stderr" || status=$?
        hash="$(grep -o 'frame-hash [0-9a-f]*' "$dir/stdout" || echo 'frame-hash none')"
        wav="$( [ -f "$dir/out.wav" ] && md5sum < "$dir/out.wav" | cut -c1-12 || echo none)"
        out="$(md5sum < "$dir/stdout" | cut -c1-12)"
        echo "$name $script status=$status $hash wav=$wav stdout=$out"
        rm -f "$dir/out.wav"
    done > "$work/$index"
}

jobs="$(nproc)"
for index in "${!cartridges[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n
    done
    fingerprint "$index" "${cartridges[$index]}" &
done
wait
for index in "${!cartridges[@]}"; do
    cat "$work/$index"
done

if [ -f "$nestest" ]; then
    "$runner" --trace "$work/trace.txt" --start-pc C000 --status 24 --instructions 5003 "$nestest" > /dev/null
    echo "nestest trace=$(md5sum < "$work/trace.txt" | cut -c1-12)"
fi
