"""The console object's arrays, messages and reset."""

import numpy as np
import pytest

import parvex


def test_screen_and_samples_are_read_only_views_the_next_frame_rewrites(build):
    console = parvex.Console(build.demo)
    screen, samples = console.screen, console.samples
    assert screen.shape == (parvex.HEIGHT, parvex.WIDTH, 3) and screen.dtype == np.uint8
    assert samples.shape == (parvex.SAMPLES_PER_FRAME,) and samples.dtype == np.int16
    with pytest.raises(ValueError):
        screen[0, 0, 0] = 1
    with pytest.raises(ValueError):
        samples[0] = 1
    console.step(frames=30)
    before = screen.copy()
    console.step(parvex.RIGHT, frames=60)
    assert not np.array_equal(before, screen)
    assert np.array_equal(screen, console.screen)


# The demo keeps its ship's column at this zero-page address.
DEMO_SHIP_X = 28


def test_ram_reads_and_writes_are_the_machines(build):
    untouched = parvex.Console(build.demo)
    poked = parvex.Console(build.demo)
    for console in (untouched, poked):
        console.step(frames=10)
    start = int(poked.ram[DEMO_SHIP_X])
    for console in (untouched, poked):
        console.step(parvex.RIGHT, frames=10)
    assert poked.ram[DEMO_SHIP_X] > start
    poked.ram[DEMO_SHIP_X] = 200
    assert poked.ram[DEMO_SHIP_X] == 200
    for console in (untouched, poked):
        console.step(frames=2)
    # The ship glides on from where it was put.
    assert 200 <= poked.ram[DEMO_SHIP_X] < 220
    assert not 200 <= untouched.ram[DEMO_SHIP_X] < 210
    assert poked.frame_hash != untouched.frame_hash


def test_a_ram_view_outlives_its_console_and_later_loads(build):
    console = parvex.Console(build.demo)
    console.step(frames=20)
    ram = console.ram
    kept = ram.copy()
    console.load(build.input_echo)
    console.step(frames=3)
    assert np.array_equal(ram, kept)
    del console
    ram[0] ^= 0xFF
    assert ram[0] == kept[0] ^ 0xFF


def test_messages_are_held_for_the_caller_and_printed_on_request(build, capfd):
    console = parvex.Console(build.demo)
    console.reset()
    console.step()
    assert capfd.readouterr().out == ""
    banner = "***************************\nSOFT RESET!\n***************************\n"
    assert console.take_messages() == banner * 2
    assert console.take_messages() == ""
    console.print_messages = True
    console.reset()
    assert capfd.readouterr().out == banner
    assert console.take_messages() == banner


def test_a_loaded_image_starts_from_power_on(build):
    console = parvex.Console(build.demo)
    console.step(parvex.START, frames=90)
    console.load(build.demo)
    assert console.frame == 0
    assert not console.screen.any()
    fresh = parvex.Console(build.demo)
    console.step(frames=45)
    fresh.step(frames=45)
    assert console.frame_hash == fresh.frame_hash


def test_button_text_reads_as_the_runners_scripts():
    assert parvex.buttons("right+a") == parvex.RIGHT | parvex.A
    assert parvex.buttons("-") == 0
    with pytest.raises(ValueError):
        parvex.buttons("jump")
