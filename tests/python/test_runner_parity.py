"""The module runs the same machine as parvex-run: the same script gives the same last
frame hash and the same WAV bytes."""

import pytest

import parvex
from runs import held_buttons, run_with_module, run_with_runner

# (cartridge attribute, frames, script changes as (frame, port, buttons))
CASES = {
    "demo, right and A held": ("demo", 200, [(0, 1, "right+a")]),
    "demo, buttons change": ("demo", 240, [(30, 1, "start"), (40, 1, "-"), (60, 1, "left+b"), (150, 1, "up+a")]),
    "demo tone": ("demo_tone", 90, []),
    "both ports": ("input_echo", 40, [(3, 1, "a+select+down"), (5, 2, "b+start+up+right"), (20, 2, "-")]),
}


@pytest.mark.parametrize("cartridge, frames, changes", CASES.values(), ids=CASES.keys())
def test_frame_hash_and_wav_equal_the_runners(build, tmp_path, cartridge, frames, changes):
    image = getattr(build, cartridge)
    expected_hash, expected_wav, _ = run_with_runner(build.runner, image, frames, changes, tmp_path)
    got_hash, got_wav = run_with_module(parvex.Console(image), frames, changes)
    assert got_hash == expected_hash
    assert len(got_wav) == frames * parvex.SAMPLES_PER_FRAME * 2
    assert got_wav == expected_wav


def test_many_frames_in_one_call_end_where_single_frames_do(build):
    changes = [(0, 1, "right+a"), (50, 1, "b"), (70, 2, "start")]
    single = parvex.Console(build.demo)
    for port1, port2 in held_buttons(changes, 100):
        single.step(port1, port2)
    batched = parvex.Console(build.demo)
    batched.step(parvex.RIGHT | parvex.A, frames=50)
    batched.step(parvex.B, frames=20)
    batched.step(parvex.B, parvex.START, frames=30)
    assert batched.frame == single.frame == 100
    assert batched.frame_hash == single.frame_hash
    assert (batched.screen == single.screen).all()
    assert (batched.samples == single.samples).all()
    assert (batched.ram == single.ram).all()


def test_images_load_from_bytes_as_from_files(build, tmp_path):
    expected_hash, expected_wav, _ = run_with_runner(build.runner, build.demo, 60, [(10, 1, "right")], tmp_path)
    image = build.demo.read_bytes()
    doubled = bytes(byte for byte in image for _ in range(2))
    for data in (image, bytearray(image), memoryview(doubled)[::2]):
        console = parvex.Console(data)
        assert run_with_module(console, 60, [(10, 1, "right")]) == (expected_hash, expected_wav)
