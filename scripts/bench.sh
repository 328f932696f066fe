#!/usr/bin/env bash
# Frames per second of the headless runner, with full picture and sound work, on the
# demo, the processor-heavy benchmark cartridge and the public nestest cartridge.
#
#   scripts/bench.sh [--frames N] [--rounds N] [--against RUNNER_OR_BUILD_DIR] [RUNNER_OR_BUILD_DIR]
#
# Without a runner it builds build-release (optimised) and measures that. With
# --against it measures a second build in the same run: the two take turns batch by
# batch (the order flips every round), and each figure is the median of its rounds,
# so load from elsewhere on a shared machine falls on both alike. Ratio = this / other.
# Last, this build's demo against the same demo as an MMC3 cartridge.
set -euo pipefail
cd "$(dirname "$0")/.."

frames=1000
rounds=5
against=""
subject=""
usage() { sed -n '5p' "$0" | sed 's/^# */usage: /' >&2; exit 2; }
while [ $# -gt 0 ]; do
    case "$1" in
        --frames) frames="${2:?}"; shift 2 ;;
        --rounds) rounds="${2:?}"; shift 2 ;;
        --against) against="${2:?}"; shift 2 ;;
        -h|--help) usage ;;
        -*) usage ;;
        *) subject="$1"; shift ;;
    esac
done
[[ "$frames" =~ ^[1-9][0-9]*$ && "$rounds" =~ ^[1-9][0-9]*$ ]] || usage

# A build directory stands for the runner inside it.
runner_of() {
    if [ -d "$1" ]; then echo "$1/parvex-run"; else echo "$1"; fi
}

if [ -z "$subject" ]; then
    QUIET=1 ./scripts/build.sh build-release -DCMAKE_BUILD_TYPE=Release -DPARVEX_TESTS=OFF -- parvex-run demo bench
    subject=build-release
fi
runner="$(runner_of "$subject")"
other=""
[ -n "$against" ] && other="$(runner_of "$against")"
for program in "$runner" $other; do
    [ -x "$program" ] || { echo "bench.sh: no runner at $program" >&2; exit 2; }
done

# The cartridges come from this tree's build, so both runners play the same images.
roms="$(dirname "$runner")/roms"
if [ ! -f "$roms/bench.nes" ] && [ -d build-release ]; then
    cmake --build build-release --target demo bench > /dev/null
    roms=build-release/roms
fi
cartridges=("$roms/demo.nes" "$roms/bench.nes" ../shared/testroms/nestest.nes)

# One batch: the runner's own median of its five timed batches after warm-up.
fps() {
    "$1" --bench --frames "$frames" "$2" | sed -n 's/^frames per second: //p'
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "this:  $runner"
[ -n "$other" ] && echo "other: $other"
echo "$rounds rounds x (120 warm-up + 5 x $frames frames) per cartridge and build; medians"
if [ -n "$other" ]; then
    printf '%-14s %12s %12s %8s\n' cartridge "other fps" "this fps" ratio
else
    printf '%-14s %12s\n' cartridge "fps"
fi
for cartridge in "${cartridges[@]}"; do
    name="$(basename "$cartridge")"
    if [ ! -f "$cartridge" ]; then
        echo "$name: skipped, $cartridge not found"
        continue
    fi
    these=()
    others=()
    for ((round = 0; round < rounds; ++round)); do
        if [ -n "$other" ] && ((round % 2 == 1)); then
            others+=("$(fps "$other" "$cartridge")")
            these+=("$(fps "$runner" "$cartridge")")
        else
            these+=("$(fps "$runner" "$cartridge")")
            [ -n "$other" ] && others+=("$(fps "$other" "$cartridge")")
        fi
    done
    this_fps="$(printf '%s\n' "${these[@]}" | median)"
    if [ -n "$other" ]; then
        other_fps="$(printf '%s\n' "${others[@]}" | median)"
        printf '%-14s %12.1f %12.1f %7.2fx\n' "$name" "$other_fps" "$this_fps" \
            "$(awk -v a="$this_fps" -v b="$other_fps" 'BEGIN { print a / b }')"
    else
        printf '%-14s %12.1f\n' "$name" "$this_fps"
    fi
done

# MMC3 against NROM in this build: the demo with mapper 4 in its header runs the same
# program and draws the same picture (MMC3's power-on banks show its 32 KB in order),
# with the scanline counter clocked on every line. The two take turns like the builds.
demo="$roms/demo.nes"
if [ -f "$demo" ]; then
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
    mmc3="$work/demo_mmc3.nes"
    flags6="$(od -An -tu1 -j6 -N1 "$demo" | tr -d ' ')"
    { head -c 6 "$demo"; printf "\\x$(printf '%02x' $(( (flags6 & 15) | 0x40 )))"; tail -c +8 "$demo"; } > "$mmc3"
    nroms=()
    mmc3s=()
    for ((round = 0; round < rounds; ++round)); do
        if ((round % 2 == 1)); then
            mmc3s+=("$(fps "$runner" "$mmc3")")
            nroms+=("$(fps "$runner" "$demo")")
        else
            nroms+=("$(fps "$runner" "$demo")")
            mmc3s+=("$(fps "$runner" "$mmc3")")
        fi
    done
    nrom_fps="$(printf '%s\n' "${nroms[@]}" | median)"
    mmc3_fps="$(printf '%s\n' "${mmc3s[@]}" | median)"
    printf '%-14s %12s %12s %8s\n' "this build" "NROM fps" "MMC3 fps" ratio
    printf '%-14s %12.1f %12.1f %7.2fx\n' demo.nes "$nrom_fps" "$mmc3_fps" \
        "$(awk -v a="$mmc3_fps" -v b="$nrom_fps" 'BEGIN { print a / b }')"
fi
