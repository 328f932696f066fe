#!/usr/bin/env python3
"""Writes kick.inc: the demo's kick drum as a delta-modulation sample.

The sample is a pitch-dropping, fading bump (about 140 Hz down to 45 Hz) that starts and
ends at output level 0. It is encoded byte by byte against a model of the channel as this
emulator plays it: every bit moves the level by 2 (one bit per output sample), a byte is
fetched every 44100 / 4133 output samples at rate 15, and a byte whose bit 7 is 0 stalls
the channel for good, so every byte keeps bit 7 set. The level stays low because the
mixer wraps instead of clipping.

Run from this folder: python3 tools/make_kick.py > kick.inc
"""
import math

SAMPLE_RATE = 44100.0
BYTE_RATE = 1789772 // (432 + 1)  # rate index 15
SAMPLES_PER_BYTE = SAMPLE_RATE / BYTE_RATE
LENGTH_CODE = 38                  # $4013 value: 38 * 16 + 1 bytes
LENGTH = LENGTH_CODE * 16 + 1
PEAK = 13                         # bump height is 2 * PEAK levels


def target(t):
    """Wanted output level at time t seconds."""
    f0, f1, fall = 140.0, 45.0, 0.05
    phase = 2 * math.pi * (f1 * t + (f0 - f1) * fall * (1 - math.exp(-t / fall)))
    amplitude = PEAK * math.exp(-t / 0.07)
    return amplitude * (1 - math.cos(phase))


def play_bits(level, byte):
    """Levels after each of the byte's eight bits, low bit first."""
    out = []
    for bit in range(8):
        if (byte >> bit) & 1:
            if level < 126:
                level += 2
        elif level > 1:
            level -= 2
        out.append(level)
    return out


def encode():
    data, level, clock = [], 0, 0.0
    for index in range(LENGTH):
        start = clock
        clock += SAMPLES_PER_BYTE
        best = None
        for low in range(128):
            byte = 0x80 | low
            levels = play_bits(level, byte)
            hold = levels[-1]
            error = 0.0
            for k in range(int(round(SAMPLES_PER_BYTE))):
                have = levels[k] if k < 8 else hold
                error += (have - target((start + k) / SAMPLE_RATE)) ** 2
            if index >= LENGTH - 4:
                error += 50 * hold * hold  # land on level 0
            if best is None or error < best[0]:
                best = (error, byte, hold)
        data.append(best[1])
        level = best[2]
    return data, level


def main():
    data, end_level = encode()
    print("; Kick drum for the delta-modulation channel: written by tools/make_kick.py, do not edit.")
    print(f"; {len(data)} bytes at rate 15 ($4013 = {LENGTH_CODE}); ends at output level {end_level}.")
    print(f"KICK_LENGTH_CODE = {LENGTH_CODE}")
    for row in range(0, len(data), 16):
        print("    .byte " + ", ".join(f"${b:02X}" for b in data[row:row + 16]))


if __name__ == "__main__":
    main()
