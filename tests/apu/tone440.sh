#!/usr/bin/env bash
# Runs the real program on the demo's 440 Hz mode for two seconds of sound with OpenAL
# Soft writing its output to a WAV file, then checks the pitch of what was played.
# Usage: tone440.sh <parvex binary> <demo_tone.nes> <work directory>
set -euo pipefail

binary=$1
rom=$2
work=$3
mkdir -p "$work"
wav=$work/tone440.wav
conf=$work/wave.conf
rm -f "$wav"
cat > "$conf" <<CONF
[general]
drivers = wave
channels = mono
sample-type = int16
frequency = 44100
[wave]
file = $wav
CONF

cd "$work"
unset ALSOFT_DRIVERS
# The player's own settings and data folders, away from the person running the tests.
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
SDL_VIDEODRIVER=dummy ALSOFT_CONF=$conf ASAN_OPTIONS=detect_leaks=0 "$binary" "$rom" > "$work/tone440.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2> /dev/null || true' EXIT

# OpenAL Soft's writer plays in real time: two seconds of mono 16-bit samples after
# the 44-byte header hold the leading silence and plenty of the tone. Start-up under
# the sanitizers on a busy machine can take a while, hence the long deadline.
wanted=$((44 + 2 * 44100 * 2))
for attempt in $(seq 300); do
    [ "$(stat -c %s "$wav" 2> /dev/null || echo 0)" -ge "$wanted" ] && break
    if ! kill -0 "$pid" 2> /dev/null; then
        echo "the program ended early:"
        cat "$work/tone440.log"
        exit 1
    fi
    sleep 0.1
done
if ! kill "$pid" 2> /dev/null; then
    echo "the program ended early:"
    cat "$work/tone440.log"
    exit 1
fi
wait "$pid" || true
size=$(stat -c %s "$wav" 2> /dev/null || echo 0)
if [ "$size" -lt "$wanted" ]; then
    echo "only $size bytes of WAV after 30 s, expected $wanted:"
    cat "$work/tone440.log"
    exit 1
fi

# The header sizes stay unset when the writer is killed: walk the chunks and take
# every byte after the data chunk's header.
python3 - "$wav" <<'PY'
import struct
import sys

data = open(sys.argv[1], "rb").read()
if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
    sys.exit("not a WAV file")
offset = 12
fmt = None
samples = None
while offset + 8 <= len(data):
    chunk, size = data[offset:offset + 4], struct.unpack_from("<I", data, offset + 4)[0]
    body = offset + 8
    if chunk == b"fmt ":
        fmt = struct.unpack_from("<HHIIHH", data, body)
    if chunk == b"data":
        raw = data[body:]
        raw = raw[:len(raw) // 2 * 2]
        samples = struct.unpack("<%dh" % (len(raw) // 2), raw)
        break
    offset = body + size + (size & 1)
if fmt is None or samples is None:
    sys.exit("no fmt or data chunk")
_, channels, rate, _, _, bits = fmt
if (channels, rate, bits) != (1, 44100, 16):
    sys.exit("unexpected format: %d channels, %d Hz, %d bits" % (channels, rate, bits))

# Skip the silence played before the first frame's block.
start = next((i for i, s in enumerate(samples) if s != 0), None)
if start is None:
    sys.exit("only silence in %d samples" % len(samples))
sound = samples[start:]
if len(sound) < rate // 2:
    sys.exit("only %d samples of sound" % len(sound))

# The pulse wave is not centred on 0: count rises through its mean instead.
mean = sum(sound) / len(sound)
rises = [i for i in range(1, len(sound)) if sound[i - 1] < mean <= sound[i]]
periods = [b - a for a, b in zip(rises, rises[1:])]
if len(periods) < 100:
    sys.exit("only %d periods found" % len(periods))
# Gaps left by a late frame make odd periods; measure over the regular ones.
typical = sorted(periods)[len(periods) // 2]
regular = [p for p in periods if 0.8 * typical <= p <= 1.2 * typical]
frequency = rate * len(regular) / sum(regular)
print("%d samples of sound, %d periods, fundamental %.2f Hz" % (len(sound), len(regular), frequency))
if abs(frequency - 440.0) > 4.4:
    sys.exit("fundamental %.2f Hz is not 440 Hz within 1%%" % frequency)
PY
