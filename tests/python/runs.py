"""Runs a button script through build/parvex-run and through the module, frame by frame."""

import subprocess
import wave

import numpy as np

import parvex


def script_text(changes):
    return "".join(f"{frame} {'2:' if port == 2 else ''}{buttons}\n" for frame, port, buttons in changes)


def run_with_runner(runner, cartridge, frames, changes, work_dir, extra=()):
    """(frame-hash text, WAV sample bytes, stdout) of a parvex-run run."""
    script = work_dir / "buttons.txt"
    script.write_text(script_text(changes))
    wav = work_dir / "run.wav"
    done = subprocess.run([str(runner), "--frames", str(frames), "--hash", "--wav", str(wav), "--input", str(script),
                           *extra, str(cartridge)], capture_output=True, text=True, check=True)
    hash_line = [line for line in done.stdout.splitlines() if line.startswith("frame-hash ")][-1]
    with wave.open(str(wav), "rb") as audio:
        samples = audio.readframes(audio.getnframes())
    return hash_line.split()[1], samples, done.stdout


def held_buttons(changes, frames):
    """The (port 1, port 2) buttons of every frame, as the runner applies a script."""
    held = [0, 0]
    by_frame = {}
    for frame, port, buttons in sorted(changes, key=lambda change: change[0]):
        by_frame.setdefault(frame, []).append((port, buttons))
    for frame in range(frames):
        for port, buttons in by_frame.get(frame, []):
            held[port - 1] = parvex.buttons(buttons)
        yield tuple(held)


def run_with_module(console, frames, changes):
    """(frame-hash text, WAV sample bytes) of the same run stepped a frame at a time."""
    blocks = []
    for port1, port2 in held_buttons(changes, frames):
        console.step(port1, port2)
        blocks.append(console.samples.copy())
    samples = np.concatenate(blocks).astype("<i2").tobytes() if blocks else b""
    return f"{console.frame_hash:016x}", samples
