#!/usr/bin/env bash
# Frame pacing of the real player: runs the demo in a window on a virtual X display
# and prints the mean period between presented frames, the 99th percentile of its
# distance from 1/60 s, and the process's processor use. A preloaded library notes
# the time of every present, so any build of the player can be measured.
#   scripts/pacing.sh [PARVEX_BINARY] [FRAMES]   (default: a fresh build-release/parvex, 1200)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

if [ -z "${PARVEX_INSIDE_XVFB:-}" ]; then
    ./scripts/deps.sh tests
    if [ -z "${1:-}" ]; then
        echo "Building build-release (optimised)"
        cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DPARVEX_TESTS=OFF > /dev/null
        cmake --build build-release -j"$(nproc)" --target parvex demo > /dev/null
    fi
    export PARVEX_INSIDE_XVFB=1
    exec xvfb-run -a -n $((100 + RANDOM % 800)) -s '-screen 0 1024x768x24' bash "$0" "$@"
fi

player=$(realpath "${1:-build-release/parvex}")
frames=${2:-1200}
rom=$root/build-release/roms/demo.nes
[ -f "$rom" ] || rom=$(dirname "$player")/roms/demo.nes
warmup=60

work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
cc -O2 -shared -fPIC -o "$work/present_times.so" scripts/pacing/present_times.c -ldl

echo "Player: $player ($frames frames of $(basename "$rom") after $warmup to settle)"
export ALSOFT_DRIVERS=null
# The default settings, whatever the person running it has chosen.
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
export PARVEX_PRESENT_LOG=$work/presents PARVEX_PRESENT_COUNT=$((warmup + frames + 1))
LD_PRELOAD=$work/present_times.so "$player" "$rom" >/dev/null 2>"$work/stderr" &
pid=$!

ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
sleep $(((warmup + 59) / 60 + 1))
start_ticks=$(ticks)
start_time=$(date +%s.%N)
for _ in $(seq $((frames / 6 + 300))); do
    [ -s "$work/presents" ] && break
    sleep 0.1
done
end_ticks=$(ticks)
end_time=$(date +%s.%N)
kill -TERM "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
[ -s "$work/presents" ] || { echo "FAIL: the player presented fewer than $PARVEX_PRESENT_COUNT frames"; cat "$work/stderr"; exit 1; }

tail -n $((frames + 1)) "$work/presents" | awk -v clk="$(getconf CLK_TCK)" \
    -v ticks=$((end_ticks - start_ticks)) -v seconds="$(echo "$end_time - $start_time" | bc)" '
    NR > 1 { period[NR - 1] = ($1 - last) / 1e6; sum += period[NR - 1]; n++ }
    { last = $1 }
    END {
        for (i = 1; i <= n; i++) { d = period[i] - 1000 / 60; off[i] = d < 0 ? -d : d }
        # Sort the distances (insertion sort is plenty for a few thousand).
        for (i = 2; i <= n; i++) { v = off[i]; j = i - 1; while (j > 0 && off[j] > v) { off[j + 1] = off[j]; j-- } off[j + 1] = v }
        p99 = off[int(n * 0.99 + 0.999999)]
        printf "mean frame period   %.4f ms (target 16.6667)\n", sum / n
        printf "p99 |period-16.667| %.3f ms (worst %.3f ms)\n", p99, off[n]
        printf "CPU use             %.1f%% of one core (%d ticks in %.1f s)\n", 100 * ticks / clk / seconds, ticks, seconds
    }'
