"""VectorConsole: n consoles stepped on native threads give exactly what n separate
consoles give; one console of it can be reset, saved, restored and powered on alone."""

import numpy as np
import pytest

import parvex

FRAMES = 90


def buttons_at(step, console):
    """Different buttons per console and per step, both ports."""
    pads = (parvex.RIGHT | parvex.A, parvex.LEFT, parvex.UP | parvex.B, 0, parvex.START, parvex.DOWN | parvex.A)
    return pads[(step // 15 + console) % len(pads)], pads[(step // 7 + 2 * console) % len(pads)]


def alone(image, count, kind="rgb", size=None, frames_per_step=1):
    """Hashes, observations and RAM of `count` separate consoles run one after another."""
    observer = parvex.Observer(kind, size)
    results = []
    for index in range(count):
        console = parvex.Console(image)
        for step in range(FRAMES // frames_per_step):
            console.step(*buttons_at(step, index), frames=frames_per_step)
        results.append((console.frame_hash, observer(console), console.ram.copy()))
    return results


@pytest.mark.parametrize("count, threads", [(1, None), (3, None), (5, 2), (4, 1), (8, 3)])
@pytest.mark.parametrize("kind, size", [("rgb", None), ("grayscale", (84, 84)), ("ram", None)])
def test_a_vector_console_equals_separate_consoles(build, count, threads, kind, size):
    vector = parvex.VectorConsole(count, build.demo, observation=kind, size=size, threads=threads)
    assert len(vector) == count
    assert vector.threads == min(count, threads or vector.threads)
    for step in range(FRAMES):
        pairs = np.array([buttons_at(step, index) for index in range(count)], dtype=np.uint8)
        observations = vector.step(pairs)
    assert observations.shape == (count,) + parvex.Observer(kind, size).shape
    for index, (frame_hash, observation, ram) in enumerate(alone(build.demo, count, kind, size)):
        assert vector.frame_hashes[index] == frame_hash
        assert np.array_equal(observations[index], observation)
        assert np.array_equal(vector.ram[index], ram)
        assert vector.console(index).frame == FRAMES


def test_frames_per_step_and_port_one_bytes(build):
    vector = parvex.VectorConsole(3, build.demo, threads=2)
    for step in range(FRAMES // 3):
        vector.step([buttons_at(step, index)[0] for index in range(3)], frames=3)
    for index in range(3):
        console = parvex.Console(build.demo)
        for step in range(FRAMES // 3):
            console.step(buttons_at(step, index)[0], frames=3)
        assert vector.frame_hashes[index] == console.frame_hash


def test_the_observations_are_one_array_rewritten_in_place(build):
    vector = parvex.VectorConsole(2, build.demo)
    first = vector.step([0, 0], frames=30)
    kept = first.copy()
    second = vector.step([parvex.RIGHT, parvex.LEFT], frames=30)
    assert np.shares_memory(first, second) and np.shares_memory(first, vector.observations)
    assert not np.array_equal(kept, second)
    assert first.dtype == np.uint8 and first.shape == (2, 240, 256, 3)
    with pytest.raises(ValueError):
        first[0, 0, 0, 0] = 1


def test_one_console_is_reset_saved_restored_and_powered_on_alone(build):
    vector = parvex.VectorConsole(3, build.demo, observation="ram")
    single = [parvex.Console(build.demo) for _ in range(3)]
    hold = [parvex.RIGHT, parvex.LEFT | parvex.A, parvex.UP]

    def step(frames):
        vector.step(hold, frames=frames)
        for console, buttons in zip(single, hold):
            console.step(buttons, frames=frames)

    step(40)
    state = vector.save_state(1)
    assert state == single[1].save_state()
    step(20)
    vector.load_state(1, state)
    single[1].load_state(state)
    assert np.array_equal(vector.observations[1], single[1].ram)
    vector.reset(2)
    single[2].reset()
    step(25)
    vector.load(0)
    single[0].load(build.demo)
    assert vector.console(0).frame == 0 and np.array_equal(vector.observations[0], single[0].ram)
    step(15)
    for index, console in enumerate(single):
        assert vector.frame_hashes[index] == console.frame_hash
        assert np.array_equal(vector.ram[index], console.ram)
    assert vector.console(2).take_messages() == single[2].take_messages() != ""


def test_a_consoles_state_carries_its_cartridge_ram(build):
    vector = parvex.VectorConsole(2, build.battery_counter, observation="ram")
    single = parvex.Console(build.battery_counter)
    vector.step([0, 0], frames=10)
    single.step(frames=10)
    state = vector.save_state(1)
    assert state == single.save_state()
    vector.step([0, 0], frames=10)
    assert vector.console(1).save_battery() != single.save_battery()
    vector.load_state(1, state)
    assert vector.console(1).save_battery() == single.save_battery()
    vector.step([0, 0], frames=5)
    single.step(frames=5)
    assert vector.frame_hashes[1] == single.frame_hash
    assert vector.console(1).save_battery() == single.save_battery()


def test_a_console_loads_another_cartridge(build):
    vector = parvex.VectorConsole(2, build.demo)
    vector.load(1, build.input_echo)
    vector.step([(0, 0), (parvex.A, parvex.B)], frames=4)
    echo = parvex.Console(build.input_echo)
    echo.step(parvex.A, parvex.B, frames=4)
    assert vector.frame_hashes[1] == echo.frame_hash


def test_a_stopped_program_raises_naming_its_console_and_the_others_run(build):
    vector = parvex.VectorConsole(3, build.demo)
    vector.load(1, build.invalid_opcode)
    with pytest.raises(parvex.MachineStopped, match=r"^console 1: ERROR!!! Invalid opcode value: \$04$"):
        vector.step([0, 0, 0], frames=5)
    assert vector.frames.tolist() == [vector.console(i).frame for i in range(3)] == [5, 1, 5]
    with pytest.raises(parvex.MachineStopped, match="console 1"):
        vector.step([0, 0, 0])
    assert vector.console(0).frame == 6


@pytest.mark.parametrize("buttons", [[0, 0], [0, 0, 0, 0], [[0, 0, 0]] * 3, [256, 0, 0], [0, -1, 0], "abc"])
def test_buttons_of_the_wrong_shape_or_range_are_refused(build, buttons):
    vector = parvex.VectorConsole(3, build.demo)
    with pytest.raises((ValueError, TypeError)):
        vector.step(buttons)
    assert vector.console(0).frame == 0


def test_refusals(build):
    with pytest.raises(ValueError):
        parvex.VectorConsole(0, build.demo)
    with pytest.raises(parvex.ImageError):
        parvex.VectorConsole(2, b"not an image")
    empty = parvex.VectorConsole(2)
    with pytest.raises(parvex.ParvexError, match="no cartridge"):
        empty.load(0)
    with pytest.raises(parvex.ParvexError, match="no cartridge loaded"):
        empty.step([0, 0])
    with pytest.raises(IndexError):
        parvex.VectorConsole(2, build.demo).console(2)
