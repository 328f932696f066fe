#!/usr/bin/env bash
# Saves a state with two runners after the same run of every cartridge a build
# assembles (and the hostile cases), with and without a button script, and fails
# unless the two state files are byte for byte the same. Each runner then loads the
# other's file and runs on: both must end on the same frame hash. For a change that
# must keep the state format: run it against a build of the commit before.
#   scripts/compare-states.sh BUILD_DIR OTHER_RUNNER [FRAMES...]
# FRAMES: where the runs stop and save (default 1 37 300); BUILD_DIR's parvex-run is
# the first runner and its cartridges.txt lists the cartridges.
set -euo pipefail
if [ $# -lt 2 ]; then
    echo "usage: scripts/compare-states.sh BUILD_DIR OTHER_RUNNER [FRAMES...]" >&2
    exit 2
fi
build="$(cd "$1" && pwd)"
other="$2"
shift 2
splits=("$@")
[ ${#splits[@]} -gt 0 ] || splits=(1 37 300)
runner="$build/parvex-run"
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for program in "$runner" "$other"; do
    if [ ! -x "$program" ]; then
        echo "compare-states.sh: no runner at $program" >&2
        exit 2
    fi
done
if [ ! -f "$build/cartridges.txt" ]; then
    echo "compare-states.sh: $build/cartridges.txt missing (a build with the tests on lists them)" >&2
    exit 2
fi
mapfile -t cartridges < <(sort "$build/cartridges.txt")
cartridges+=("$root"/tests/robustness/cases/*.nes)

# Buttons that change before, at and after the stops.
printf '%s\n' '0 -' '20 start' '30 right+a' '90 2:left+b' '120 up+select' '150 -' '200 down+b' '210 2:a' \
    > "$work/buttons.txt"

# resumed RUNNER STATE CARTRIDGE: the status, frame hash and any message of 20 frames
# run on from the state.
resumed() {
    local status=0 output
    output="$("$1" --frames 20 --hash --load-state "$2" "$3" 2>&1)" || status=$?
    echo "status=$status $(grep -o 'frame-hash [0-9a-f]*\|cannot load state.*' <<< "$output" | head -1)"
}

# compare INDEX CARTRIDGE: one line per run into $work/INDEX.out, FAIL lines for faults.
compare() {
    local index="$1" cartridge="$2" frames script name status_a status_b hash_a hash_b
    local dir="$work/run$index"
    mkdir "$dir"
    name="${cartridge#"$build"/}"
    name="${name#"$root"/}"
    for frames in "${splits[@]}"; do
        for script in none buttons; do
            local input=()
            [ "$script" = buttons ] && input=(--input "$work/buttons.txt")
            rm -f "$dir"/*.state
            status_a=0
            status_b=0
            "$runner" --frames "$frames" "${input[@]}" --save-state "$dir/a.state" "$cartridge" \
                > /dev/null 2>&1 || status_a=$?
            "$other" --frames "$frames" "${input[@]}" --save-state "$dir/b.state" "$cartridge" \
                > /dev/null 2>&1 || status_b=$?
            local run="$name frames=$frames script=$script"
            if [ "$status_a" != "$status_b" ]; then
                echo "FAIL $run: exit status $status_a against $status_b"
            elif [ ! -f "$dir/a.state" ] && [ ! -f "$dir/b.state" ]; then
                echo "same $run: no state (status $status_a)"
            elif ! cmp -s "$dir/a.state" "$dir/b.state"; then
                echo "FAIL $run: the state files differ"
            else
                # Each loads the other's file: 20 more frames end the same way.
                hash_a="$(resumed "$runner" "$dir/b.state" "$cartridge")"
                hash_b="$(resumed "$other" "$dir/a.state" "$cartridge")"
                if [ "$hash_a" != "$hash_b" ] || [[ "$hash_a" == *'cannot load state'* ]]; then
                    echo "FAIL $run: loaded across, $hash_a against $hash_b"
                else
                    echo "same $run: $(wc -c < "$dir/a.state") bytes, $(md5sum < "$dir/a.state" | cut -c1-12)"
                fi
            fi
        done
    done > "$work/$index.out"
}

for index in "${!cartridges[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do
        wait -n
    done
    compare "$index" "${cartridges[$index]}" &
done
wait
for index in "${!cartridges[@]}"; do
    cat "$work/$index.out"
done > "$work/all.txt"
cat "$work/all.txt"
runs="$(wc -l < "$work/all.txt")"
if grep -q '^FAIL' "$work/all.txt"; then
    echo "FAIL: $(grep -c '^FAIL' "$work/all.txt") of $runs runs differ"
    exit 1
fi
echo "PASS: $runs runs ($((${#cartridges[@]})) cartridges x ${#splits[@]} stops x 2 scripts) save the same bytes with both runners, and each loads the other's"
