#!/usr/bin/env bash
# Runs the headless runner on a cartridge for a short and for a long run and compares
# their peak resident memory: the emulator allocates nothing per frame, so the long
# run must peak no higher than the short one (within a small margin).
# Usage: memory_flat.sh <parvex-run> <cartridge> <short frames> <long frames> [runner options...]
# e.g. "--wav FILE" as runner options: the recording streams to disk, so it too stays flat.
set -euo pipefail

runner=$1
cartridge=$2
short=$3
long=$4
shift 4

python3 - "$runner" "$cartridge" "$short" "$long" "$@" <<'PY'
import resource, subprocess, sys

runner, cartridge, short, long_ = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
options = sys.argv[5:]

def peak_kb(frames):
    # Each run in a process of its own, so each peak is that run's alone.
    script = ("import resource, subprocess, sys\n"
              "subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, check=True)\n"
              "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n")
    out = subprocess.run([sys.executable, "-c", script, runner, "--frames", str(frames), *options, cartridge],
                         capture_output=True, text=True, check=True)
    return int(out.stdout.strip())

first, last = peak_kb(short), peak_kb(long_)
shown = " ".join(options) or "no options"
print(f"peak resident memory ({shown}): {first} KB after {short} frames, {last} KB after {long_} frames")
margin = 2048
if last > first + margin:
    print(f"FAIL: memory grew by {last - first} KB over the long run")
    sys.exit(1)
print("PASS: memory stays flat")
PY
